#include <gtest/gtest.h>

#include <set>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Random.h"

using namespace engine;

TEST(AnimationCurve, ClampsOutsideTheKeysAndHandlesDegenerateCurves) {
    const AnimationCurve c = AnimationCurve::Linear(1, 10, 3, 20);
    EXPECT_EQ(c.Evaluate(-5), 10);
    EXPECT_EQ(c.Evaluate(1), 10);
    EXPECT_EQ(c.Evaluate(2), 15);
    EXPECT_EQ(c.Evaluate(3), 20);
    EXPECT_EQ(c.Evaluate(99), 20);
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe{2, 7, 0, 0}}).Evaluate(-1), 7.0f);
    EXPECT_EQ(AnimationCurve::Linear(1, 4, 1, 9).Evaluate(1), 4.0f);  // zero-length: one key
}

TEST(AnimationCurve, StraightSegmentsAreExactAtIntegralPoints) {
    // Callers truncate curve(x) for integral x; a value one ulp below 38 (or 53)
    // would truncate to 37 (or 52).
    const AnimationCurve percent = AnimationCurve::Linear(0, 0, 100, 100);
    const AnimationCurve scaled = AnimationCurve::Linear(10, 20, 60, 120);
    const AnimationCurve unit = AnimationCurve::Linear(0, 0, 1, 1);
    for (int k = 0; k <= 100; ++k) {
        const float x = static_cast<float>(k);
        EXPECT_EQ(percent.Evaluate(x), x) << k;
        if (k >= 10 && k <= 60) {
            EXPECT_EQ(scaled.Evaluate(x), 20.0f + 2.0f * (x - 10.0f)) << k;
        }
        const float f = x / 100.0f;
        EXPECT_EQ(unit.Evaluate(f), f) << k;
    }
}

TEST(AnimationCurve, HermiteSegmentsFollowTheirTangents) {
    // Flat tangents: smoothstep between the keys.
    const AnimationCurve ease({Keyframe{0, 0, 0, 0}, Keyframe{2, 1, 0, 0}});
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.15625f, 1e-6);  // 3u^2 - 2u^3 at u = 0.25
    EXPECT_NEAR(ease.Evaluate(1.0f), 0.5f, 1e-6);
    // Unsorted keys are sorted; a three-key curve passes through every key.
    AnimationCurve three({Keyframe{2, 0, 0, 0}, Keyframe{0, 0, 1, 1}, Keyframe{1, 1, 0, 0}});
    EXPECT_EQ(three.keys().front().time, 0);
    EXPECT_EQ(three.Evaluate(1.0f), 1.0f);
    EXPECT_GT(three.Evaluate(0.1f), 0.1f * 0.9f);  // leaves the first key at slope ~1
    // A step (infinite tangent) holds the left value until the next key.
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({Keyframe{0, 1, 0, inf}, Keyframe{1, 5, inf, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
    // AddKey keeps time order and refuses a duplicate time.
    EXPECT_EQ(three.AddKey(0.5f, 3), 1);
    EXPECT_EQ(three.AddKey(0.5f, 4), -1);
    EXPECT_EQ(three.keys()[1].value, 3);
}

TEST(Random, RangesRespectTheirEnds) {
    Random::ClearScript();
    Random::InitState(1234);
    std::set<int> seen;
    float lo = 1, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        const int k = Random::Range(-2, 3);
        ASSERT_GE(k, -2);
        ASSERT_LT(k, 3);  // b excluded
        seen.insert(k);
        const float f = Random::Range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
        const float v = Random::value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);  // b <= a gives a
}

TEST(Random, SeedRepeatsTheSequence) {
    Random::ClearScript();
    auto draw = [] {
        std::vector<float> v;
        for (int i = 0; i < 8; ++i)
            v.push_back(Random::Range(0.0f, 100.0f));
        return v;
    };
    Random::InitState(42);
    const auto a = draw();
    Random::InitState(42);
    EXPECT_EQ(draw(), a);
    Random::InitState(43);
    EXPECT_NE(draw(), a);
}

TEST(Random, ScriptedValuesDriveEveryFormThenTheGeneratorResumes) {
    Random::InitState(7);
    Random::Script({0.0f, 1.0f, 0.5f, 1.0f, 0.25f, 0.0f, 0.999f});
    EXPECT_EQ(Random::value(), 0.0f);
    EXPECT_EQ(Random::value(), 1.0f);
    EXPECT_EQ(Random::Range(10.0f, 20.0f), 15.0f);
    EXPECT_EQ(Random::Range(10.0f, 20.0f), 20.0f);  // inclusive top
    EXPECT_EQ(Random::Range(0, 8), 2);
    EXPECT_EQ(Random::Range(3, 7), 3);
    EXPECT_EQ(Random::Range(3, 7), 6);
    EXPECT_EQ(Random::ScriptRemaining(), 0u);
    Random::Script({1.0f});
    EXPECT_EQ(Random::Range(3, 7), 6);  // u = 1 still stays below b
    Random::Script({0.5f});
    EXPECT_EQ(Random::Range(4, 4), 4);  // empty range consumes nothing
    EXPECT_EQ(Random::ScriptRemaining(), 1u);
    Random::ClearScript();
    const float v = Random::value();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
}
