// Whether a font file can be drawn: a regular file of a sensible size that the
// font library reads whole. The scene loader checks every label's font with
// it, so that a missing or damaged font is refused with the scene, not found
// when the label is first drawn.
#pragma once

#include <string>

namespace eng {

bool check_font_file(const std::string& path, std::string& problem);

}  // namespace eng
