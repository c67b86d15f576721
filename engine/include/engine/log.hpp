// The debug log: every line goes to stderr and to an in-memory list (of the
// newest kMaxLines) that tests and the scenario runner read. Any thread may write: the advertising networks
// report from their own threads.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Log {
public:
    // The newest lines kept in memory: past this many, the oldest half goes
    // (echoed already), so that the log of a day's play stays small.
    static constexpr std::size_t kMaxLines = 2000;

    void write(std::string_view line);
    // Room for that many more lines, made now (a scene is loading) so that
    // writing them while playing does not go to the heap.
    void make_room(std::size_t lines);
    // The lines so far. Read them so only while no other thread can write
    // (tests after the networks have settled); snapshot() is safe at any time.
    const std::vector<std::string>& lines() const { return lines_; }
    // A copy of the lines so far, taken under the lock.
    std::vector<std::string> snapshot() const;
    bool contains(const std::string& fragment) const;
    // How many lines were ever written (clear() does not go back), and the
    // ones still kept that were written after the first `mark` lines: what a
    // frame wrote is since(written() taken before it).
    std::uint64_t written() const;
    std::vector<std::string> since(std::uint64_t mark) const;
    // Lines let go of, oldest first, to keep to kMaxLines.
    std::size_t dropped() const;
    void clear();
    void set_echo(bool echo);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::string> spare_;  // empty strings with room for a line, taken by write
    std::uint64_t written_ = 0;
    bool echo_ = true;
    std::size_t dropped_ = 0;
};

}  // namespace eng
