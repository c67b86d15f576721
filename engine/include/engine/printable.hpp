// Text from outside (names in a content file, a command-line word, a scenario
// line) made safe to print: control bytes and bytes that are not UTF-8 are
// written as \t or \xNN, so that a line echoed to a terminal is only text.
#pragma once

#include <string>
#include <string_view>

namespace eng {

std::string escape_controls(std::string_view text);

}  // namespace eng
