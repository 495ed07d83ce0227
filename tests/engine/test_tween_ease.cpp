/*
 * Checks the easing functions in three ways: the integer values of the enum at compile time, the
 * end points and clamping for a whole range of eases, and sample values against formulas written
 * out by hand. The end point loop relies on the eases being numbered without gaps, since it casts
 * a running integer to the enum. The sample table calls ApplyEase without shape parameters, so it
 * also fixes their defaults; the last checks pass them explicitly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace engine;

// Scripts pass eases as integers, so the numbering is part of the interface.
static_assert(static_cast<int>(Ease::Unset) == 0);
// These anchors are spread through the enum, so inserting or removing an entry between two of them
// shifts the later ones and breaks the build.
static_assert(static_cast<int>(Ease::Linear) == 1);
static_assert(static_cast<int>(Ease::InSine) == 2);
static_assert(static_cast<int>(Ease::OutQuad) == 6);
static_assert(static_cast<int>(Ease::InOutExpo) == 19);
static_assert(static_cast<int>(Ease::InElastic) == 23);
static_assert(static_cast<int>(Ease::InOutBounce) == 31);
static_assert(static_cast<int>(Ease::INTERNAL_Zero) == 32);
static_assert(static_cast<int>(Ease::INTERNAL_Custom) == 33);

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        // This ease is already 1 at time 0, so it cannot meet the start condition and is checked
        // separately after the loop.
        if (e == Ease::INTERNAL_Zero) continue;
        SCOPED_TRACE(i);
        // The comparison is exact on purpose: a tween must land on its start and end values
        // without rounding error.
        EXPECT_EQ(ApplyEase(e, 0.0f), 0.0f);
        EXPECT_EQ(ApplyEase(e, 1.0f), 1.0f);
        EXPECT_EQ(ApplyEase(e, -0.5f), 0.0f);  // input clamped
        EXPECT_EQ(ApplyEase(e, 1.5f), 1.0f);
        // Continuous near the ends (no jump hidden behind the exact end points;
        // the circular eases are the steepest, with a slope of 1/sqrt(2t)).
        EXPECT_NEAR(ApplyEase(e, 1e-4f), 0.0f, 0.02f);
        // For the circular eases the distance from the end is about sqrt(2 * 1e-4) = 0.014, which
        // is why the tolerance is as wide as 0.02.
        EXPECT_NEAR(ApplyEase(e, 1.0f - 1e-4f), 1.0f, 0.02f);
    }
    EXPECT_EQ(ApplyEase(Ease::INTERNAL_Zero, 0.0f), 1.0f);
    EXPECT_FALSE(IsValidEase(-1));
    EXPECT_TRUE(IsValidEase(33));
    EXPECT_FALSE(IsValidEase(34));
}

TEST(Ease, SampleValuesMatchTheStandardFormulas) {
    // The Back rows are computed with this overshoot and pass none to ApplyEase, so it must equal
    // the function's default.
    const float s = 1.70158f;
    struct Case {
        Ease ease;
        float t, expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::Unset, 0.5f, 0.75f},  // the default, OutQuad
        {Ease::InSine, 0.5f, 1.0f - std::cos(0.25f * 3.1415927f)},
        {Ease::OutSine, 0.5f, std::sin(0.25f * 3.1415927f)},
        {Ease::InOutSine, 0.25f, 0.5f * (1.0f - std::cos(0.25f * 3.1415927f))},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.75f, 0.96875f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, std::pow(2.0f, -5.0f)},
        {Ease::OutExpo, 0.5f, 1.0f - std::pow(2.0f, -5.0f)},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, 0.25f * ((s + 1) * 0.5f - s)},  // dips below 0
        {Ease::OutBack, 0.5f, 1.0f + 0.25f * ((s + 1) * -0.5f + s)},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
        {Ease::InBounce, 0.5f, 1.0f - (7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f)},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::OutElastic, 0.15f, 1.0f + std::pow(2.0f, -1.5f)},  // first crest (period 0.3)
        {Ease::InElastic, 0.7f, 0.125f},                          // a crest one period before the end
        {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(ApplyEase(c.ease, c.t), c.expected, 1e-5f);
    }
    // Only the input time is clamped. Back eases leave the 0 to 1 range, here to about -0.08 and
    // 1.08, so callers must accept such results.
    EXPECT_LT(ApplyEase(Ease::InBack, 0.3f), 0.0f);
    EXPECT_GT(ApplyEase(Ease::OutBack, 0.7f), 1.0f);
    // Parameters: a larger overshoot dips further; Elastic amplitude 2 doubles the first crest's excess.
    EXPECT_LT(ApplyEase(Ease::InBack, 0.3f, 3.0f), ApplyEase(Ease::InBack, 0.3f));
    // The arguments are amplitude 1 and period 0.5. The phase shift is a quarter period, 0.5 -
    // 0.125 = 0.375, where the sine is -1, so the result is 1 - 1/32 = 0.96875.
    EXPECT_NEAR(ApplyEase(Ease::OutElastic, 0.5f, 1.0f, 0.5f),
                1.0f + std::pow(2.0f, -5.0f) * std::sin(0.375f * 6.2831853f / 0.5f), 1e-5f);
}
