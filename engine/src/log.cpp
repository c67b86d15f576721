#include "engine/log.hpp"

#include <cstdio>

namespace eng {

void Log::write(const std::string& line) {
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    lines_.push_back(line);
}

bool Log::contains(const std::string& fragment) const {
    for (auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace eng
