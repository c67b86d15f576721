// The rows every bench program hands to the suite's table (bench/run), one per
// line on stdout, tab-separated:
//   ROW  what  ours  peer-or-floor  ratio  aim  met
// Everything else a program prints is its own detail and goes to the log.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A value with its unit, at a precision that suits its size.
inline std::string figure(double v, const char* unit) {
    char text[64];
    double a = v < 0 ? -v : v;
    const char* format = a >= 100 ? "%.0f %s" : a >= 10 ? "%.1f %s" : a >= 1 ? "%.2f %s" : "%.3f %s";
    std::snprintf(text, sizeof text, format, v, unit);
    return text;
}

inline std::string ratio_text(double r) {
    char text[32];
    std::snprintf(text, sizeof text, r >= 100 ? "%.0fx" : "%.2fx", r);
    return text;
}

// met: "yes", "NO", or "-" for a row without an aim of its own.
inline void row(const std::string& what, const std::string& ours, const std::string& peer,
                const std::string& ratio, const std::string& aim, const char* met) {
    std::printf("ROW\t%s\t%s\t%s\t%s\t%s\t%s\n", what.c_str(), ours.c_str(), peer.c_str(), ratio.c_str(),
                aim.c_str(), met);
    std::fflush(stdout);
}

inline const char* met(bool ok) {
    return ok ? "yes" : "NO";
}

}  // namespace bench
