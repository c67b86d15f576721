// The standard Penner easings, as one table of functions indexed by easing.
#pragma once

#include <optional>
#include <string_view>

namespace eng {

enum class Easing : unsigned char {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

using EasingFunction = float (*)(float);

// The function of an easing: t in [0, 1] to progress (0 at 0, 1 at 1; back and
// elastic overshoot between).
EasingFunction easing_function(Easing e);
inline float ease(Easing e, float t) {
    return easing_function(e)(t);
}

// By Penner name: "linear", "easeOutExpo", "easeInOutBack", ...
std::optional<Easing> easing_by_name(std::string_view name);
std::string_view easing_name(Easing e);

}  // namespace eng
