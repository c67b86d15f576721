// Game time is integer microseconds, never an accumulated float.
#pragma once

#include <cmath>
#include <cstdint>

namespace eng {

using Ticks = std::int64_t;
constexpr Ticks kTicksPerSecond = 1'000'000;

inline Ticks to_ticks(double seconds) {
    return static_cast<Ticks>(std::llround(seconds * kTicksPerSecond));
}
inline double to_seconds(Ticks t) {
    return static_cast<double>(t) / kTicksPerSecond;
}

// Time of frame n on the fixed 1/60 s step. Computed from the frame count, so
// rounding never accumulates.
inline Ticks fixed_frame_time(std::int64_t frame) {
    return (frame * kTicksPerSecond + 30) / 60;
}

// 1/60 s is not a whole number of microseconds, so a wait of m frames can come
// out one microsecond past the frame it belongs to. Anything due within this
// slack of now counts as due.
constexpr Ticks kDueSlack = 2;
inline bool is_due(Ticks due, Ticks now) {
    return due <= now + kDueSlack;
}

}  // namespace eng
