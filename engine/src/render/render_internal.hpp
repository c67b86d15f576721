// Pieces the sprite batcher shares between its source files.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "font_face.hpp"

namespace eng::render {

// Reads a PNG as RGBA with the colour premultiplied by alpha: begin(width,
// height, error) once (false stops the reading), then band(rgba, first_row,
// rows) for runs of rows, top to bottom. With libpng (the desktop) only one
// band of rows is in memory at a time, so an atlas page goes to the GPU without
// a whole decoded copy beside it; without it (the web) the image is decoded
// whole and handed over as one band.
using ImageBegin = std::function<bool(int width, int height, std::string& error)>;
using ImageBand = std::function<void(const std::uint8_t* rgba, int first_row, int rows)>;
bool read_image_premultiplied(const std::string& path, const ImageBegin& begin, const ImageBand& band,
                              std::string& error);

// Lays out and rasterises text as white premultiplied RGBA: one line is
// kLinePixels high, lines are split at '\n' and aligned -1 left, 0 centre, 1 right.
class TextRasteriser {
public:
    static constexpr int kLinePixels = 64;

    TextRasteriser();
    ~TextRasteriser();
    // False and error when the font cannot be read (reported once per font file).
    bool rasterise(const std::string& text, const std::string& font_path, int align,
                   std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error);
    // Appends the code points of text that the font has no glyph for.
    bool missing_glyphs(const std::string& text, const std::string& font_path,
                        std::vector<std::uint32_t>& missing, std::string& error);

private:
    struct Font;
    const Font* font(const std::string& path, std::string& error);

    std::map<std::string, std::unique_ptr<Font>> fonts_;  // nullptr: the file could not be read
    std::vector<std::uint32_t> codepoints_;
    std::vector<PlacedGlyph> placed_;
    std::vector<std::uint8_t> coverage_, glyph_;
};

// A font file's bytes: a regular file, not too large to read in a frame.
bool read_font_bytes(const std::string& path, std::vector<unsigned char>& data, std::string& problem);

// Places texts on the one text page, in rows ("shelves") as tall as the
// first text put in them; every text gets a 1 px border of its own, which the
// renderer fills with the text's edge pixels so that filtering never reaches a
// neighbour. Knows nothing of GL.
class ShelfPacker {
public:
    ShelfPacker(int width, int height) : width_(width), height_(height) {}
    // The top-left of a w x h text inside its border, or false when the page is full.
    bool place(int w, int h, int& x, int& y);
    void clear() { shelves_.clear(); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Shelf {
        int y, height, used;
    };
    int width_, height_;
    std::vector<Shelf> shelves_;
};

}  // namespace eng::render
