#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/math/Color.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

// Steps the manager `n` times by dt on both clocks.
void StepN(TweenManager& m, int n, float dt) {
    for (int i = 0; i < n; ++i)
        m.Step(dt, dt);
}

}  // namespace

TEST(Tween, ValuesAtSampleTimesFollowTheEase) {
    TweenManager m;
    float v = -1;
    m.FromTo<float>([&](float x) { v = x; }, 0.0f, 10.0f, 1.0f).SetEase(Ease::Linear);
    float d = -1;
    m.FromTo<float>([&](float x) { d = x; }, 0.0f, 10.0f, 1.0f);  // default ease: OutQuad
    float q = -1;
    m.FromTo<float>([&](float x) { q = x; }, 0.0f, 10.0f, 2.0f).SetEase(Ease::InQuad);

    const struct {
        float v, d, q;
    } expected[] = {
        {2.5f, 4.375f, 0.15625f}, {5.0f, 7.5f, 0.625f}, {7.5f, 9.375f, 1.40625f}, {10.0f, 10.0f, 2.5f}};
    for (const auto& e : expected) {
        m.Step(0.25f, 0.25f);
        EXPECT_NEAR(v, e.v, 1e-5f);
        EXPECT_NEAR(d, e.d, 1e-5f);
        EXPECT_NEAR(q, e.q, 1e-5f);
    }
    EXPECT_EQ(m.ActiveCount(), 1);  // only the two-second tween is left
    StepN(m, 4, 0.25f);
    EXPECT_EQ(q, 10.0f);  // ends exactly on the end value
    EXPECT_EQ(m.ActiveCount(), 0);
}

TEST(Tween, TypedTweensBlendEveryValueKind) {
    TweenManager m;
    Vec2 v2;
    Vec3 v3;
    Color c;
    Quat r;
    m.FromTo<Vec2>([&](Vec2 x) { v2 = x; }, Vec2(0), Vec2(2, 4), 1).SetEase(Ease::Linear);
    m.FromTo<Vec3>([&](Vec3 x) { v3 = x; }, Vec3(0), Vec3(2, 4, 6), 1).SetEase(Ease::Linear);
    m.FromTo<Color>([&](Color x) { c = x; }, Color::white(), Color::white().WithAlpha(0), 1)
        .SetEase(Ease::Linear);
    m.FromTo<Quat>([&](Quat x) { r = x; }, Euler(0, 0, 0), Euler(0, 90, 0), 1).SetEase(Ease::Linear);
    m.Step(0.5f, 0.5f);
    EXPECT_EQ(v2, Vec2(1, 2));
    EXPECT_EQ(v3, Vec3(1, 2, 3));
    EXPECT_TRUE(NearlyEqual(c, Color(1, 1, 1, 0.5f)));
    EXPECT_TRUE(NearlyEqual(r, Euler(0, 45, 0)));  // rotations slerp
}

TEST(Tween, DelayWaitsAndCarriesTheRemainderIntoTheFirstCycle) {
    TweenManager m;
    std::vector<float> values;
    int started = 0;
    float source = 3.0f;
    // From-current form: the start value is read when the delay has passed.
    m.To<float>([&] { return source; }, [&](float x) { values.push_back(x); }, 13.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnStart([&] { ++started; });
    m.Step(0.3f, 0.3f);
    EXPECT_TRUE(values.empty());
    source = 5.0f;       // changed during the delay: this is the start value
    m.Step(0.3f, 0.3f);  // 0.1 s past the delay
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values.back(), 5.8f, 1e-4f);
    EXPECT_EQ(started, 1);
    m.Step(0.4f, 0.4f);
    EXPECT_NEAR(values.back(), 9.0f, 1e-4f);
    StepN(m, 3, 0.3f);
    EXPECT_EQ(values.back(), 13.0f);
    EXPECT_EQ(started, 1);
}

TEST(Tween, LoopsRestartOrYoyoAndCountCycles) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> samples;  // value after each 0.25 s step of a 1 s linear 0 -> 4 tween
        float final;
    };
    const Case cases[] = {
        {LoopType::Restart, 2, {1, 2, 3, 0, 1, 2, 3, 4}, 4},
        {LoopType::Yoyo, 2, {1, 2, 3, 4, 3, 2, 1, 0}, 0},  // an even yoyo ends where it began
        {LoopType::Yoyo, 3, {1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loops);
        TweenManager m;
        float v = -1;
        int steps = 0, completes = 0;
        Tween t = m.FromTo<float>([&](float x) { v = x; }, 0.0f, 4.0f, 1.0f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnStepComplete([&] { ++steps; })
                      .OnComplete([&] { ++completes; });
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            m.Step(0.25f, 0.25f);
            EXPECT_NEAR(v, c.samples[i], 1e-5f) << "step " << i;
        }
        EXPECT_EQ(v, c.final);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(t.IsActive());
    }

    // Endless loops never complete; one large step crossing several cycles
    // reports each of them.
    TweenManager m;
    float v = 0;
    int steps = 0;
    Tween t = m.FromTo<float>([&](float x) { v = x; }, 0.0f, 1.0f, 0.5f)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1)
                  .OnStepComplete([&] { ++steps; });
    m.Step(1.6f, 1.6f);
    EXPECT_EQ(steps, 3);
    EXPECT_NEAR(v, 0.2f, 1e-5f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(t.CompletedLoops(), 3);
}

TEST(Tween, ScaledAndUnscaledClocksAreIndependent) {
    TweenManager m;
    float scaled = 0, unscaled = 0;
    m.FromTo<float>([&](float x) { scaled = x; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear);
    m.FromTo<float>([&](float x) { unscaled = x; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaledTime();
    m.Step(0.0f, 0.5f);  // game paused (time scale 0)
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-6f);
    m.Step(0.25f, 0.125f);
    EXPECT_NEAR(scaled, 0.25f, 1e-6f);
    EXPECT_NEAR(unscaled, 0.625f, 1e-6f);
    m.Step(-1.0f, -1.0f);  // a clock stepping backwards does not rewind tweens
    EXPECT_NEAR(scaled, 0.25f, 1e-6f);
    EXPECT_NEAR(unscaled, 0.625f, 1e-6f);
}

TEST(Tween, PausePlayAndKillByTargetAndByHandle) {
    TweenManager m;
    int a = 0, b = 0;  // two targets
    float va = 0, vb = 0, vb2 = 0;
    Tween ta =
        m.FromTo<float>([&](float x) { va = x; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear).SetTarget(&a);
    m.FromTo<float>([&](float x) { vb = x; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear).SetTarget(&b);
    m.FromTo<float>([&](float x) { vb2 = x; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear).SetTarget(&b);
    EXPECT_TRUE(m.IsTweening(&a));
    EXPECT_FALSE(m.IsTweening(nullptr));

    EXPECT_EQ(m.Pause(&b), 2);
    m.Step(0.5f, 0.5f);
    EXPECT_NEAR(va, 0.5f, 1e-6f);
    EXPECT_EQ(vb, 0.0f);
    EXPECT_TRUE(m.IsTweening(&b));
    EXPECT_FALSE(m.IsTweening(&b, true));
    EXPECT_EQ(m.Play(&b), 2);
    m.Step(0.25f, 0.25f);
    EXPECT_NEAR(vb, 0.25f, 1e-6f);  // resumes where it paused
    EXPECT_NEAR(vb2, 0.25f, 1e-6f);
    EXPECT_NEAR(va, 0.75f, 1e-6f);

    ta.Pause();
    EXPECT_FALSE(ta.IsPlaying());
    m.Step(0.1f, 0.1f);
    EXPECT_NEAR(va, 0.75f, 1e-6f);
    ta.Play();
    EXPECT_TRUE(ta.IsPlaying());

    // Kill without completing leaves the value; with completing sets the end
    // and runs the completion callback.
    int completed = 0, killed = 0;
    ta.OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    ta.Kill();
    EXPECT_NEAR(va, 0.75f, 1e-6f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(m.IsTweening(&a));
    ta.Kill(true);  // a dead handle does nothing
    EXPECT_EQ(killed, 1);

    EXPECT_EQ(m.Kill(&b, true), 2);
    EXPECT_EQ(vb, 1.0f);
    EXPECT_EQ(vb2, 1.0f);
    EXPECT_EQ(m.ActiveCount(), 0);
    EXPECT_EQ(m.Kill(&b), 0);
}

TEST(Tween, CompletionOrderAndCallbackOrder) {
    TweenManager m;
    std::vector<std::string> log;
    auto add = [&](const std::string& name, float duration, float delay) {
        m.FromTo<float>([](float) {}, 0.0f, 1.0f, duration)
            .SetDelay(delay)
            .OnStart([&log, name] { log.push_back(name + ":start"); })
            .OnComplete([&log, name] { log.push_back(name + ":complete"); })
            .OnKill([&log, name] { log.push_back(name + ":kill"); });
    };
    add("slow", 1.0f, 0.0f);
    add("fast", 0.5f, 0.0f);
    add("late", 0.25f, 0.5f);  // starts when "fast" ends, in the same step
    add("zero", 0.0f, 0.0f);   // zero length: completes at the first step
    m.Step(0.25f, 0.25f);
    m.Step(0.25f, 0.25f);
    m.Step(0.25f, 0.25f);
    m.Step(0.25f, 0.25f);
    const std::vector<std::string> expected = {
        "slow:start",    "fast:start", "zero:start", "zero:complete", "zero:kill",  // step 1
        "fast:complete", "fast:kill",  "late:start",  // step 2 (late's delay ends)
        "late:complete", "late:kill",                 // step 3
        "slow:complete", "slow:kill",                 // step 4
    };
    EXPECT_EQ(log, expected);
}

TEST(Tween, CallbacksMayStartAndKillTweensWhileStepping) {
    TweenManager m;
    std::vector<std::string> log;
    float chained = -1, victim = -1;
    Tween victimTween;
    Tween first = m.FromTo<float>([](float) {}, 0.0f, 1.0f, 0.5f).OnComplete([&] {
        log.push_back("first done");
        // A tween started here first advances at the next step.
        m.FromTo<float>([&](float x) { chained = x; }, 0.0f, 1.0f, 1.0f)
            .SetEase(Ease::Linear)
            .OnComplete([&] { log.push_back("chained done"); });
        // A tween later in this step's order is killed before it advances.
        victimTween.Kill();
    });
    victimTween = m.FromTo<float>([&](float x) { victim = x; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear);
    // A tween that kills itself from its own update, and one that kills everything.
    int selfUpdates = 0;
    Tween self;
    self = m.FromTo<float>([](float) {}, 0.0f, 1.0f, 5.0f).OnUpdate([&] {
        ++selfUpdates;
        self.Kill();
    });

    m.Step(0.5f, 0.5f);
    EXPECT_EQ(log, std::vector<std::string>{"first done"});
    EXPECT_EQ(chained, -1);  // not stepped in the frame it was made
    EXPECT_EQ(victim, -1);
    EXPECT_FALSE(victimTween.IsActive());
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(selfUpdates, 1);
    m.Step(0.5f, 0.5f);
    EXPECT_NEAR(chained, 0.5f, 1e-6f);
    m.Step(0.5f, 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"first done", "chained done"}));
    EXPECT_EQ(m.ActiveCount(), 0);
    EXPECT_FALSE(first.IsActive());

    // KillAll from inside a callback, and a callback that replaces itself.
    int replaced = 0;
    Tween r;
    r = m.FromTo<float>([](float) {}, 0.0f, 1.0f, 1.0f).OnUpdate([&] {
        r.OnUpdate([&] { ++replaced; });  // destroys the running callback's slot
    });
    m.FromTo<float>([](float) {}, 0.0f, 1.0f, 1.0f).OnUpdate([&] { m.KillAll(); });
    m.FromTo<float>([](float) {}, 0.0f, 1.0f, 1.0f).OnUpdate([&] {
        ADD_FAILURE() << "killed before its turn";
    });
    m.Step(0.1f, 0.1f);
    EXPECT_EQ(m.ActiveCount(), 0);
    EXPECT_EQ(replaced, 0);

    // Stepping from inside a callback is refused.
    LogCapture capture;
    m.FromTo<float>([](float) {}, 0.0f, 1.0f, 1.0f).OnUpdate([&] { m.Step(1, 1); });
    m.Step(0.1f, 0.1f);
    EXPECT_TRUE(capture.Contains("TweenManager::Step called from inside a tween callback"));
    EXPECT_EQ(m.ActiveCount(), 1);
}

TEST(Tween, ThrowingSetterIsLoggedAndDropped) {
    TweenManager m;
    LogCapture capture;
    float other = 0;
    Tween bad = m.FromTo<float>([](float) { throw std::runtime_error("boom"); }, 0.0f, 1.0f, 1.0f);
    m.FromTo<float>([&](float x) { other = x; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear);
    m.Step(0.5f, 0.5f);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_NEAR(other, 0.5f, 1e-6f);
    ASSERT_EQ(capture.Texts(LogType::Exception).size(), 1u);
    EXPECT_EQ(capture.Texts(LogType::Exception)[0], "Tween callback failed: boom");
}

TEST(Tween, HandlesOutliveTheirManagerAndCustomCurvesEase) {
    Tween orphan;
    {
        TweenManager m;
        float v = 0;
        orphan = m.FromTo<float>([&](float x) { v = x; }, 0.0f, 1.0f, 1.0f)
                     .SetEase(AnimationCurve(
                         {Keyframe{0, 0, 0, 0}, Keyframe{0.5f, 1, 0, 0}, Keyframe{1, 0.5f, 0, 0}}));
        m.Step(0.5f, 0.5f);
        EXPECT_EQ(v, 1.0f);  // the curve, not a standard ease
        m.Step(0.5f, 0.5f);
        EXPECT_EQ(v, 0.5f);  // the curve's end value is kept
        orphan = m.FromTo<float>([](float) {}, 0.0f, 1.0f, 1.0f);
        EXPECT_TRUE(orphan.IsActive());
    }
    EXPECT_FALSE(orphan.IsActive());
    orphan.SetDelay(1).Pause();  // no effect, no crash
    orphan.Kill(true);
    EXPECT_EQ(Tween().Duration(), 0.0f);
}

// A tween of a field without callbacks takes the step's short path on most
// frames; it must land on the same values, cycle counts and callbacks as a
// tween that writes through its own setter and, having a callback, always
// takes the full step, whatever the settings and however uneven the steps.
TEST(Tween, FieldTweensStepExactlyLikeSetterTweens) {
    struct Case {
        const char* what;
        Ease ease;
        int loops;
        LoopType type;
        float delay;
        bool snapping;
    };
    const Case cases[] = {
        {"linear once", Ease::Linear, 1, LoopType::Restart, 0.0f, false},
        {"bounce, endless", Ease::InOutBounce, -1, LoopType::Restart, 0.0f, false},
        {"elastic yoyo, delayed", Ease::OutElastic, 3, LoopType::Yoyo, 0.3f, false},
        {"back, snapped", Ease::InOutBack, 2, LoopType::Restart, 0.0f, true},
    };
    const float steps[] = {0.1f, 0.37f, 0.05f, 0.0f, 0.6f, 1.3f, 0.02f, 0.25f, 0.9f, 0.33f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TweenManager m;
        float field = -1, set = -1;
        int fieldCycles = 0, setCycles = 0;
        Tween a = m.FromTo(&field, -2.0f, 7.0f, 0.8f);
        Tween b = m.FromTo<float>([&](float v) { set = v; }, -2.0f, 7.0f, 0.8f);
        for (Tween* t : {&a, &b})
            t->SetEase(c.ease).SetLoops(c.loops, c.type).SetDelay(c.delay).SetSnapping(c.snapping);
        b.OnUpdate([] {});
        for (int round = 0; round < 3; ++round)
            for (float dt : steps) {
                if (round == 1 && dt == 0.6f) {
                    // Callbacks set half way count from then on, on both.
                    a.OnStepComplete([&] { ++fieldCycles; });
                    b.OnStepComplete([&] { ++setCycles; });
                }
                m.Step(dt, dt);
                ASSERT_EQ(field, set);
                ASSERT_EQ(a.IsActive(), b.IsActive());
                ASSERT_EQ(a.CompletedLoops(), b.CompletedLoops());
                ASSERT_EQ(a.Elapsed(), b.Elapsed());
            }
        EXPECT_EQ(fieldCycles, setCycles);
        EXPECT_NE(field, -1.0f);
    }
    TweenManager m;
    EXPECT_THROW(m.FromTo(static_cast<float*>(nullptr), 0.0f, 1.0f, 1.0f), std::invalid_argument);
    EXPECT_THROW(m.ScaleAxisTo(nullptr, 3, 1.0f, 1.0f), std::invalid_argument);
}

// Field tweens share slots in a pool: slots freed by killed tweens are
// handed out again, and a tween never writes after its slot changed hands.
TEST(Tween, FieldTweensOutliveManyRoundsOfKilling) {
    TweenManager m;
    std::vector<float> fields(600, 0.0f);
    for (int round = 0; round < 4; ++round) {
        std::vector<Tween> tweens;
        for (std::size_t i = 0; i < fields.size(); ++i)
            tweens.push_back(m.FromTo(&fields[i], 0.0f, static_cast<float>(round + 1), 1.0f).SetEase(Ease::Linear));
        m.Step(0.5f, 0.5f);
        for (std::size_t i = 0; i < tweens.size(); i += 2)
            tweens[i].Kill();
        m.Step(0.5f, 0.5f);
        for (std::size_t i = 0; i < fields.size(); ++i)
            ASSERT_EQ(fields[i], i % 2 == 0 ? 0.5f * static_cast<float>(round + 1) : static_cast<float>(round + 1))
                << "round " << round << ", field " << i;
        EXPECT_EQ(m.ActiveCount(), 0);
    }
}
