/*
 * Checks the easing curves and their names, partly against known values and partly by rules that
 * hold for whole groups of curves. The loops reach the curves by number, so they lean on the order
 * of the enum: from InSine on, the entries come in threes as in, out and in-out, and Count stands
 * last. A new curve has to keep that order and changes the expected total.
 */
#include "engine/easing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using eng::Easing;

namespace {

constexpr int kEasingCount = static_cast<int>(Easing::Count);

// There is no range check here; callers pass numbers below kEasingCount.
Easing nth(int i) {
    return static_cast<Easing>(i);
}

TEST(Easing, TableHoldsEveryPennerCurve) {
    // Linear plus ten families of three: 1 + 10 * 3 = 31.
    EXPECT_EQ(kEasingCount, 31);
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (int i = 0; i < kEasingCount; ++i) {
        SCOPED_TRACE(std::string(eng::easing_name(nth(i))));
        // The comparison is exact because a plain formula can miss the ends: 2^(10(t - 1)), the
        // usual InExpo, gives 1/1024 at t = 0 and not 0.
        EXPECT_EQ(eng::ease(nth(i), 0.0f), 0.0f);
        EXPECT_EQ(eng::ease(nth(i), 1.0f), 1.0f);
    }
}

TEST(Easing, KnownValues) {
    struct Case {
        Easing easing;
        float t, expected;
    };
    // The values follow from the standard formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and
    // InExpo at 0.5 is 2^-5 = 0.03125. OutBounce is made of separate arcs, so it is tried on two
    // of them, at 0.5 and 0.9, and InBounce at 0.5 is 1 - 0.765625.
    const Case cases[] = {
        {Easing::Linear, 0.5f, 0.5f},
        {Easing::Linear, 0.3f, 0.3f},
        {Easing::InQuad, 0.5f, 0.25f},
        {Easing::OutQuad, 0.5f, 0.75f},
        {Easing::InOutQuad, 0.25f, 0.125f},
        {Easing::InOutQuad, 0.75f, 0.875f},
        {Easing::InCubic, 0.5f, 0.125f},
        {Easing::OutCubic, 0.5f, 0.875f},
        {Easing::InQuart, 0.5f, 0.0625f},
        {Easing::InQuint, 0.5f, 0.03125f},
        {Easing::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Easing::InOutSine, 0.5f, 0.5f},
        {Easing::InExpo, 0.5f, 0.03125f},
        {Easing::OutExpo, 0.5f, 0.96875f},
        {Easing::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Easing::InBack, 0.5f, -0.0876975f},
        {Easing::OutBounce, 0.5f, 0.765625f},
        {Easing::InBounce, 0.5f, 0.234375f},
        {Easing::OutBounce, 0.9f, 0.988125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(eng::easing_name(c.easing)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(eng::ease(c.easing, c.t), c.expected, 1e-5f);
    }
}

// Samples 999 points strictly between the ends. The starting value of plus or minus 1e9 lies far
// outside the curves, so the first sample replaces it.
float extreme(Easing e, bool highest) {
    float best = highest ? -1e9f : 1e9f;
    for (int i = 1; i < 1000; ++i) {
        float v = eng::ease(e, i / 1000.0f);
        best = highest ? std::max(best, v) : std::min(best, v);
    }
    return best;
}

TEST(Easing, BackAndElasticOvershoot) {
    // The bounds are loose on purpose: OutBack peaks near 1.1 and InBack dips to about -0.1.
    EXPECT_GT(extreme(Easing::OutBack, true), 1.05f);
    EXPECT_LT(extreme(Easing::InBack, false), -0.05f);
    EXPECT_LT(extreme(Easing::InElastic, false), -0.01f);
    EXPECT_GT(extreme(Easing::OutElastic, true), 1.01f);
    // The others stay within [0, 1].
    for (Easing e : {Easing::OutExpo, Easing::InOutCubic, Easing::OutBounce, Easing::InOutCirc}) {
        EXPECT_GE(extreme(e, false), 0.0f) << eng::easing_name(e);
        EXPECT_LE(extreme(e, true), 1.0f) << eng::easing_name(e);
    }
}

// The in, out and in-out entries of one family are mirror images of each other;
// a curve filed under the wrong enum value breaks this.
TEST(Easing, FamiliesMirrorEachOther) {
    for (int in = static_cast<int>(Easing::InSine); in < kEasingCount; in += 3) {
        Easing e_in = nth(in), e_out = nth(in + 1), e_in_out = nth(in + 2);
        SCOPED_TRACE(std::string(eng::easing_name(e_in)));
        // Back and elastic in-out use their own constants, so only in/out mirror there.
        bool halves_match = e_in != Easing::InBack && e_in != Easing::InElastic;
        for (float t = 0.05f; t < 1; t += 0.05f) {
            // Turning the in curve by half a turn gives the out curve. For quad at 0.25: 0.0625 =
            // 1 - 0.9375.
            EXPECT_NEAR(eng::ease(e_in, t), 1 - eng::ease(e_out, 1 - t), 2e-5f) << "t=" << t;
            if (!halves_match) continue;
            // The in-out curve is the in curve at half size followed by the out curve at half
            // size. For quad at 0.75: 0.5 + OutQuad(0.5) / 2 = 0.5 + 0.375 = 0.875.
            float half = t < 0.5f ? eng::ease(e_in, 2 * t) / 2 : 0.5f + eng::ease(e_out, 2 * t - 1) / 2;
            EXPECT_NEAR(eng::ease(e_in_out, t), half, 2e-5f) << "t=" << t;
        }
    }
}

TEST(Easing, OutsideTheUnitRangeIsClamped) {
    EXPECT_EQ(eng::ease(Easing::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(eng::ease(Easing::InElastic, 1.5f), 1.0f);
    // NaN compares false with everything, so a clamp that only asks whether t is below 0 or above
    // 1 would let it through.
    EXPECT_EQ(eng::ease(Easing::InQuad, std::nanf("")), 0.0f);
}

TEST(Easing, NamesArePennerCamelCaseAndRoundTrip) {
    EXPECT_EQ(eng::easing_name(Easing::Linear), "linear");
    EXPECT_EQ(eng::easing_name(Easing::InSine), "easeInSine");
    EXPECT_EQ(eng::easing_name(Easing::OutExpo), "easeOutExpo");
    EXPECT_EQ(eng::easing_name(Easing::InOutBack), "easeInOutBack");
    EXPECT_EQ(eng::easing_name(Easing::InOutBounce), "easeInOutBounce");
    for (int i = 0; i < kEasingCount; ++i) {
        auto back = eng::easing_by_name(eng::easing_name(nth(i)));
        ASSERT_TRUE(back.has_value()) << eng::easing_name(nth(i));
        // Two curves sharing a name would fail here, as the lookup can return only one of them.
        EXPECT_EQ(*back, nth(i));
    }
}

TEST(Easing, UnknownNamesGiveNothing) {
    // The match is exact: case, a trailing space and the empty name all count.
    for (const char* name : {"", "easeoutexpo", "EaseOutExpo", "easeOutBoing", "Linear", "easeOutExpo "})
        EXPECT_FALSE(eng::easing_by_name(name).has_value()) << '"' << name << '"';
}

TEST(Easing, AValueOutsideTheEnumEasesLinearlyAndHasNoName) {
    // Count is one past the last curve, so it stands for a bad cast: it must fall back to t
    // itself.
    EXPECT_EQ(eng::ease(Easing::Count, 0.25f), 0.25f);
    EXPECT_EQ(eng::easing_name(Easing::Count), "");
}

}  // namespace
