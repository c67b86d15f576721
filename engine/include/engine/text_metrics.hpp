// How a text label's words come out in a font, without drawing them: for
// checking that every language's words fit their boards and have their glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct TextMetrics {
    float aspect = 0;                    // drawn width over the height of its lines
    std::vector<std::uint32_t> missing;  // code points the font has no glyph for
};

// False and error when the font cannot be read.
bool measure_text(const std::string& font_path, const std::string& text, TextMetrics& out,
                  std::string& error);

}  // namespace eng
