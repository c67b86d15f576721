// Small helpers every backend shares: writing to the log sink and checking an
// address before the page opener gets it.
#pragma once

#include <string>

#include "platform/platform.hpp"

namespace platform {

inline void write_log(const LogSink& log, const std::string& line) {
    if (log) log(line);
}

// True when url may be opened; otherwise writes the refusal line and returns false.
inline bool check_page_address(const std::string& url, const LogSink& log) {
    if (is_web_address(url)) return true;
    write_log(log, "refused to open \"" + url + "\": not an http or https address");
    return false;
}

}  // namespace platform
