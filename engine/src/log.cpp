/*
 * Keeps the newest log lines in memory, with one mutex held by each method while it works. A
 * running count of lines written lets a caller note written() and later ask since() for what
 * followed, even after old lines were dropped. Strings from dropped lines or from make_room() are
 * reused for new ones.
 */
#include "engine/log.hpp"

#include <algorithm>
#include <cstdio>

namespace eng {

namespace {
constexpr std::size_t kLineRoom = 120;  // longer than the lines written while playing
}  // namespace

void Log::write(std::string_view line) {
    std::lock_guard lock(mutex_);
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    if (lines_.size() >= kMaxLines) {
        // A long session keeps its newest lines only; the oldest half's strings
        // become room for the lines to come.
        const std::size_t dropped = lines_.size() - kMaxLines / 2;
        // Strings with more room than kLineRoom are let go, so that one huge line does not hold
        // its memory for good.
        for (std::size_t i = 0; i < dropped && spare_.size() < kMaxLines / 2; ++i)
            if (lines_[i].capacity() <= kLineRoom) spare_.push_back(std::move(lines_[i]));
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(dropped));
        dropped_ += dropped;
    }
    ++written_;
    // Only the last spare is tried; if the line does not fit, it gets a new string.
    if (!spare_.empty() && line.size() <= spare_.back().capacity()) {
        lines_.push_back(std::move(spare_.back()));
        spare_.pop_back();
        lines_.back().assign(line);
    } else {
        lines_.emplace_back(line);
    }
}

void Log::make_room(std::size_t lines) {
    std::lock_guard lock(mutex_);
    lines_.reserve(lines_.size() + lines);
    spare_.reserve(lines);
    while (spare_.size() < lines) {
        spare_.emplace_back();
        spare_.back().reserve(kLineRoom);
    }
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

std::uint64_t Log::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::vector<std::string> Log::since(std::uint64_t mark) const {
    std::lock_guard lock(mutex_);
    // With 10 written and 4 kept, first_kept is 6: mark 8 skips two lines and returns two, mark 3
    // returns all four.
    std::uint64_t first_kept = written_ - lines_.size();
    auto from = mark <= first_kept ? 0 : std::min<std::uint64_t>(mark - first_kept, lines_.size());
    return {lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end()};
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    // written_ stays, so marks taken earlier still work.
    lines_.clear();
}

std::size_t Log::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void Log::set_echo(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

}  // namespace eng
