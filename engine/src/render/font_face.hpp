// What the text rasteriser asks of the font library behind it: FreeType and
// HarfBuzz on the desktop (both check a font as they read it), stb_truetype
// on the web, where the only fonts are the page's own packaged ones and their
// tables are checked before stb_truetype reads them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng::render {

// A glyph of a line and the pen position before it, in pixels from the line's start.
struct PlacedGlyph {
    unsigned id;
    float pen;
};

// A glyph's ink at a pen position, in whole pixels from the pen (rounded down)
// and the baseline, y growing downwards.
struct GlyphBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

class FontFace {
public:
    virtual ~FontFace() = default;
    // Line metrics in pixels at the size asked for: descent is below the baseline (negative).
    float ascent = 0, descent = 0, line_gap = 0;
    // Places the glyphs of one line (advances and kerning); returns the pen at its end.
    virtual float shape(const std::vector<std::uint32_t>& codepoints, std::size_t begin, std::size_t end,
                        std::vector<PlacedGlyph>& out) = 0;
    // The ink of a glyph drawn with the pen `sub` (0 to 1) pixels right of a whole pixel.
    virtual GlyphBox box(unsigned glyph, float sub) = 0;
    // Its coverage, box.width() x box.height() bytes, into out.
    virtual void draw(unsigned glyph, float sub, const GlyphBox& box, std::uint8_t* out) = 0;
};

// Every table of the font's list lies inside the file, the tables a rasteriser
// needs are there, and those whose sizes follow from others (glyph locations,
// metrics) are whole. A file cut short, by however little, fails this.
bool font_tables_in_bounds(const std::vector<unsigned char>& data, std::string& problem);

// A font file's bytes, sized so that ascent minus descent is line_pixels; nullptr
// and what is wrong with it when it is no font this library can read safely.
std::unique_ptr<FontFace> open_font_face(std::vector<unsigned char> data, int line_pixels,
                                         std::string& problem);

}  // namespace eng::render
