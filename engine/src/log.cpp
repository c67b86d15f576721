#include "engine/log.hpp"

#include <cstdio>

namespace eng {

void Log::write(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    lines_.push_back(line);
}

std::vector<std::string> Log::snapshot() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool Log::contains(const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    for (auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void Log::set_echo(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

}  // namespace eng
