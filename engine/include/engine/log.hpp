// The debug log: every line goes to stderr and to an in-memory list that tests
// and the scenario runner read.
#pragma once

#include <string>
#include <vector>

namespace eng {

class Log {
public:
    void write(const std::string& line);
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    void clear() { lines_.clear(); }
    void set_echo(bool echo) { echo_ = echo; }

private:
    std::vector<std::string> lines_;
    bool echo_ = true;
};

}  // namespace eng
