// The debug log: every line goes to stderr and to an in-memory list that tests
// and the scenario runner read. Any thread may write: the advertising networks
// report from their own threads.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace eng {

class Log {
public:
    void write(const std::string& line);
    // The lines so far. Read them so only while no other thread can write
    // (tests after the networks have settled); snapshot() is safe at any time.
    const std::vector<std::string>& lines() const { return lines_; }
    // A copy of the lines so far, taken under the lock.
    std::vector<std::string> snapshot() const;
    bool contains(const std::string& fragment) const;
    void clear();
    void set_echo(bool echo);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    bool echo_ = true;
};

}  // namespace eng
