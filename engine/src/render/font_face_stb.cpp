// Fonts through stb_truetype, on the web. stb_truetype trusts every offset of
// the file it reads, so the tables it walks are checked against the file's
// length first (font_tables_in_bounds): a cut font is refused, not read past its end.
#ifndef GARAGE_HAVE_FREETYPE

#include <cmath>
#include <cstring>

#include "font_face.hpp"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace eng::render {
namespace {

// Measures, places and draws glyphs straight from the font's bytes, with one scale turning font
// units into pixels. open() checks the tables, lets stb_truetype find them and fixes that scale;
// the other methods need it to have succeeded. shape() gives glyph ids and pens, box() the ink's
// size for one of them, and draw() fills a buffer of that size, so both must get the same glyph
// and sub.
class StbFace final : public FontFace {
public:
    bool open(std::vector<unsigned char> data, int line_pixels, std::string& problem) {
        data_ = std::move(data);
        if (!font_tables_in_bounds(data_, problem)) return false;
        if (!stbtt_InitFont(&info_, data_.data(), 0)) return problem = "not a TrueType font", false;
        // Ascent to descent fills the line: 64 pixels over 800 and -200 units give 0.064 pixels a
        // unit.
        scale_ = stbtt_ScaleForPixelHeight(&info_, static_cast<float>(line_pixels));
        int a = 0, d = 0, g = 0;
        stbtt_GetFontVMetrics(&info_, &a, &d, &g);
        ascent = a * scale_;
        descent = d * scale_;
        line_gap = g * scale_;
        return true;
    }
    float shape(const std::vector<std::uint32_t>& codepoints, std::size_t begin, std::size_t end,
                std::vector<PlacedGlyph>& out) override {
        out.clear();
        float pen = 0;
        int prev = 0;
        for (std::size_t i = begin; i < end; ++i) {
            int glyph = stbtt_FindGlyphIndex(&info_, static_cast<int>(codepoints[i]));
            // Kerning moves the pen before the glyph is recorded. Glyph 0 stands for a missing
            // character, so nothing is kerned at the line's start or after one.
            if (prev) pen += scale_ * stbtt_GetGlyphKernAdvance(&info_, prev, glyph);
            out.push_back({static_cast<unsigned>(glyph), pen});
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&info_, glyph, &advance, &bearing);
            pen += scale_ * advance;
            prev = glyph;
        }
        return pen;
    }
    GlyphBox box(unsigned glyph, float sub) override {
        GlyphBox b;
        // stb_truetype's box already has y growing downwards, so no sign is turned.
        stbtt_GetGlyphBitmapBoxSubpixel(&info_, static_cast<int>(glyph), scale_, scale_, sub, 0, &b.x0, &b.y0,
                                        &b.x1, &b.y1);
        return b;
    }
    void draw(unsigned glyph, float sub, const GlyphBox& b, std::uint8_t* out) override {
        // The second width is the stride: rows lie packed with no padding.
        stbtt_MakeGlyphBitmapSubpixel(&info_, out, b.width(), b.height(), b.width(), scale_, scale_, sub, 0,
                                      static_cast<int>(glyph));
    }

private:
    // info_ points into these bytes, so they must stay unchanged while the face lives.
    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
    float scale_ = 1;
};

}  // namespace

std::unique_ptr<FontFace> open_font_face(std::vector<unsigned char> data, int line_pixels,
                                         std::string& problem) {
    auto face = std::make_unique<StbFace>();
    if (!face->open(std::move(data), line_pixels, problem)) return nullptr;
    return face;
}

}  // namespace eng::render

#endif  // !GARAGE_HAVE_FREETYPE
