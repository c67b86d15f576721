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
    // A copy of the lines so far, so that a reader never races a writer.
    std::vector<std::string> lines() const;
    bool contains(const std::string& fragment) const;
    void clear();
    void set_echo(bool echo);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    bool echo_ = true;
};

}  // namespace eng
