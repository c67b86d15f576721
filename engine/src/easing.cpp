/*
 * Turns progress from 0 to 1 into an eased value, with a table tying each Easing value to a name
 * and a function. The curve formulas are plain functions of t meant for the inside of that range,
 * and the table holds them wrapped in pinned, which settles the ends. Lookup by enum indexes the
 * table directly, while lookup by name scans it and converts the position back to an Easing, so
 * both rely on the table's order. Nothing here keeps mutable state.
 */
#include "engine/easing.hpp"

#include <array>
#include <cmath>

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;  // the classic 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;
// An angular factor, not a length: the elastic curves multiply it by 10 * t, so one full sine
// cycle takes 3 of those units, or 0.3 of t.
constexpr float kElasticPeriod = 2 * kPi / 3;
constexpr float kElasticInOutPeriod = 2 * kPi / 4.5f;

float linear(float t) {
    return t;
}

float in_sine(float t) {
    return 1 - std::cos(t * kPi / 2);
}
float out_sine(float t) {
    return std::sin(t * kPi / 2);
}
float in_out_sine(float t) {
    return -(std::cos(kPi * t) - 1) / 2;
}

// Power curves: in is t^n, out mirrors it, in-out joins the two halves at 0.5.
template <int N>
float power(float t) {
    float r = t;
    for (int i = 1; i < N; ++i) r *= t;
    return r;
}
template <int N>
float in_power(float t) {
    return power<N>(t);
}
template <int N>
float out_power(float t) {
    return 1 - power<N>(1 - t);
}
template <int N>
float in_out_power(float t) {
    // The argument -2 * t + 2 stays positive in the second half, so odd powers mirror correctly
    // too. With N = 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    return t < 0.5f ? power<N>(2 * t) / 2 : 1 - power<N>(-2 * t + 2) / 2;
}

float in_expo(float t) {
    // At t = 0 this would be 2^-10, about 0.001, not 0; pinned supplies the exact start.
    return std::exp2(10 * t - 10);
}
float out_expo(float t) {
    return 1 - std::exp2(-10 * t);
}
float in_out_expo(float t) {
    return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
}

float in_circ(float t) {
    // The root is real only while t lies in -1 to 1; beyond that it would be NaN, which pinned
    // prevents.
    return 1 - std::sqrt(1 - t * t);
}
float out_circ(float t) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}
float in_out_circ(float t) {
    return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                    : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
}

float in_back(float t) {
    // Dips below 0 before it rises, to about -0.1 near t = 0.42, so users of the result must
    // accept values outside 0 to 1.
    return (kBack + 1) * t * t * t - kBack * t * t;
}
float out_back(float t) {
    float u = t - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float in_out_back(float t) {
    if (t < 0.5f) return (4 * t * t * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2;
    float u = 2 * t - 2;
    return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
}

float in_elastic(float t) {
    // The 10.75 offset puts the sine at -1 when t = 1: -0.75 * 2 * pi / 3 is -pi / 2, so the curve
    // arrives at 1.
    return -std::exp2(10 * t - 10) * std::sin((t * 10 - 10.75f) * kElasticPeriod);
}
float out_elastic(float t) {
    return std::exp2(-10 * t) * std::sin((t * 10 - 0.75f) * kElasticPeriod) + 1;
}
float in_out_elastic(float t) {
    // At t = 0.5 the angle is -1.125 * 2 * pi / 4.5 = -pi / 2, so s is -1 and both branches give
    // 0.5.
    float s = std::sin((20 * t - 11.125f) * kElasticInOutPeriod);
    return t < 0.5f ? -(std::exp2(20 * t - 10) * s) / 2 : (std::exp2(-20 * t + 10) * s) / 2 + 1;
}

float out_bounce(float t) {
    // n is d squared, so the first arc reaches 1 at t = 1 / d. The later arcs are the same
    // parabola, centred between their ends and lifted to touch 1 there: at t = 2 / d the second
    // gives 0.25 + 0.75.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float in_bounce(float t) {
    return 1 - out_bounce(1 - t);
}
float in_out_bounce(float t) {
    return t < 0.5f ? (1 - out_bounce(1 - 2 * t)) / 2 : (1 + out_bounce(2 * t - 1)) / 2;
}

// Every curve is pinned to exactly 0 and 1 at its ends (and clamped outside),
// so a finished tween lands on its target whatever rounding the formula has.
template <float (*Curve)(float)>
float pinned(float t) {
    if (!(t > 0)) return 0;  // also catches NaN
    if (t >= 1) return 1;
    return Curve(t);
}

struct EasingEntry {
    std::string_view name;
    EasingFunction function;
};

// Indexed by Easing: keep in the enum's order.
constexpr std::array<EasingEntry, static_cast<std::size_t>(Easing::Count)> kEasings{{
    {"linear", pinned<linear>},
    {"easeInSine", pinned<in_sine>},
    {"easeOutSine", pinned<out_sine>},
    {"easeInOutSine", pinned<in_out_sine>},
    {"easeInQuad", pinned<in_power<2>>},
    {"easeOutQuad", pinned<out_power<2>>},
    {"easeInOutQuad", pinned<in_out_power<2>>},
    {"easeInCubic", pinned<in_power<3>>},
    {"easeOutCubic", pinned<out_power<3>>},
    {"easeInOutCubic", pinned<in_out_power<3>>},
    {"easeInQuart", pinned<in_power<4>>},
    {"easeOutQuart", pinned<out_power<4>>},
    {"easeInOutQuart", pinned<in_out_power<4>>},
    {"easeInQuint", pinned<in_power<5>>},
    {"easeOutQuint", pinned<out_power<5>>},
    {"easeInOutQuint", pinned<in_out_power<5>>},
    {"easeInExpo", pinned<in_expo>},
    {"easeOutExpo", pinned<out_expo>},
    {"easeInOutExpo", pinned<in_out_expo>},
    {"easeInCirc", pinned<in_circ>},
    {"easeOutCirc", pinned<out_circ>},
    {"easeInOutCirc", pinned<in_out_circ>},
    {"easeInBack", pinned<in_back>},
    {"easeOutBack", pinned<out_back>},
    {"easeInOutBack", pinned<in_out_back>},
    {"easeInElastic", pinned<in_elastic>},
    {"easeOutElastic", pinned<out_elastic>},
    {"easeInOutElastic", pinned<in_out_elastic>},
    {"easeInBounce", pinned<in_bounce>},
    {"easeOutBounce", pinned<out_bounce>},
    {"easeInOutBounce", pinned<in_out_bounce>},
}};

bool in_table(Easing e) {
    return static_cast<std::size_t>(e) < kEasings.size();
}

}  // namespace

// An out-of-range value (a corrupt byte) eases linearly rather than reading past the table.
EasingFunction easing_function(Easing e) {
    // Slot 0 is the fallback, so linear has to stay the first entry.
    return kEasings[in_table(e) ? static_cast<std::size_t>(e) : 0].function;
}

std::optional<Easing> easing_by_name(std::string_view name) {
    for (std::size_t i = 0; i < kEasings.size(); ++i)
        if (kEasings[i].name == name) return static_cast<Easing>(i);
    return std::nullopt;
}

std::string_view easing_name(Easing e) {
    // Unlike easing_function, an out-of-range value gets an empty name here, not the name of the
    // linear fallback.
    return in_table(e) ? kEasings[static_cast<std::size_t>(e)].name : std::string_view{};
}

}  // namespace eng
