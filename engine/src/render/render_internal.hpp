// Pieces the sprite batcher shares between its source files.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng::render {

// Decoded pixels, freed as soon as they are on the GPU.
struct FreePixels {
    void operator()(std::uint8_t* pixels) const;
};
using Pixels = std::unique_ptr<std::uint8_t, FreePixels>;

// Loads a PNG (or any format stb_image reads) as RGBA with the colour
// premultiplied by alpha, rows top to bottom. The colour is premultiplied in
// the decoder's own buffer, so a page costs one copy of its pixels, not two.
Pixels load_image_premultiplied(const std::string& path, int& width, int& height, std::string& error);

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

private:
    struct Font;
    const Font* font(const std::string& path, std::string& error);

    std::map<std::string, std::unique_ptr<Font>> fonts_;  // nullptr: the file could not be read
    std::vector<std::uint32_t> codepoints_;
    std::vector<std::uint8_t> coverage_, glyph_;
};

}  // namespace eng::render
