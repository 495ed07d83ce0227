// The boundary rule of timed spans and the timed-action driver: entries,
// updates and exits forwards and backwards, the boundaries themselves, a
// step over a whole span, zero-length spans and re-samples.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/timeline/TimedActionDriver.h"
#include "engine/timeline/TimedSpan.h"

namespace {

using engine::Playhead;
using engine::SpanStep;

// The calls of one step as text: E enter, R reverse enter, U<t> update,
// X exit, Q reverse exit.
std::string Calls(const SpanStep& s) {
    std::string out;
    if (s.enter) out += "E ";
    if (s.reverseEnter) out += "R ";
    if (s.update) out += "U" + std::to_string(s.localTime).substr(0, 4) + " ";
    if (s.exit) out += "X ";
    if (s.reverseExit) out += "Q ";
    return out.empty() ? "-" : out.substr(0, out.size() - 1);
}

TEST(TimedSpan, OneMoveAgainstTheSpanFromOneToThree) {
    struct Case {
        Playhead from;
        double to;
        const char* calls;
    };
    const Case cases[] = {
        {{0.0, false}, 0.5, "-"},          // before the span
        {{0.5, true}, 1.0, "E U0.00"},     // landing on the start enters
        {{0.0, false}, 1.5, "E U0.50"},    // into it
        {{1.5, true}, 2.0, "U1.00"},       // inside
        {{2.0, true}, 3.0, "U2.00 X"},     // landing on the end exits
        {{0.0, false}, 5.0, "E U2.00 X"},  // over the whole span: its end value, then out
        {{3.0, true}, 3.5, "-"},           // after it
        {{3.0, true}, 3.0, "-"},           // no move on the end it left
        {{4.0, true}, 3.0, "R U2.00"},     // back onto the end re-enters
        {{2.0, false}, 1.0, "U0.00 Q"},    // back onto the start leaves
        {{5.0, true}, 0.0, "R U0.00 Q"},   // back over the whole span
        {{1.0, false}, 1.5, "E U0.50"},    // turned round on the start: enters again
        {{3.0, false}, 2.5, "U1.50"},      // re-entered on the end: already inside
        {{1.0, true}, 0.5, "U0.00 Q"},     // entered on the start, then back out
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.calls, Calls(engine::StepSpan(c.from, c.to, 1.0, 3.0)))
            << "from " << c.from.time << (c.from.after ? "+" : "-") << " to " << c.to;
}

TEST(TimedSpan, ZeroLengthSpansAndTheStartPosition) {
    // A span at 0 enters on the first move from the start position, even a
    // move that stays at 0, and only once.
    EXPECT_EQ("E U0.00", Calls(engine::StepSpan({0.0, false}, 0.0, 0.0, 2.0)));
    EXPECT_EQ("U0.00", Calls(engine::StepSpan({0.0, true}, 0.0, 0.0, 2.0)));
    // A span of duration 0 is entered and exited by one step, forwards and backwards.
    EXPECT_EQ("E U0.00 X", Calls(engine::StepSpan({0.0, false}, 1.0, 0.5, 0.5)));
    EXPECT_EQ("-", Calls(engine::StepSpan({0.5, true}, 1.0, 0.5, 0.5)));
    EXPECT_EQ("R U0.00 Q", Calls(engine::StepSpan({1.0, true}, 0.0, 0.5, 0.5)));
    // Re-samples update what the playhead is inside and nothing else.
    EXPECT_EQ("U0.50", Calls(engine::SampleSpan({1.5, true}, 1.0, 3.0)));
    EXPECT_EQ("-", Calls(engine::SampleSpan({1.0, false}, 1.0, 3.0)));
    EXPECT_EQ("-", Calls(engine::SampleSpan({3.0, true}, 1.0, 3.0)));
    EXPECT_EQ("U2.00", Calls(engine::SampleSpan({3.0, false}, 1.0, 3.0)));
}

// A timed action that writes down its calls.
class Recorder : public engine::GameBehaviour {
public:
    float startTime = 0;
    float duration = 0;
    std::vector<std::string> calls;

    void TriggerEnter() { calls.push_back("enter"); }
    void UpdateTime(float t, float dt) {
        calls.push_back("update " + std::to_string(t).substr(0, 4) + " " + std::to_string(dt).substr(0, 4));
    }
    void TriggerEnd() { calls.push_back("end"); }
    void ReverseTriggerEnter() { calls.push_back("reverse enter"); }
    void ReverseTriggerEnd() { calls.push_back("reverse end"); }
};

TEST(TimedActionDriver, PlaysActionsForwardsAndBackwardsAndSkipsDestroyedOnes) {
    engine::World world;
    auto* a = world.CreateGameObject("a")->AddComponent<Recorder>();
    a->startTime = 0.0f;
    a->duration = 1.0f;
    auto* b = world.CreateGameObject("b")->AddComponent<Recorder>();
    b->startTime = 0.5f;
    b->duration = 0.25f;
    engine::TimedActionDriver<Recorder> driver;
    driver.Add(a);
    driver.Add(b);
    driver.Add(nullptr);
    EXPECT_EQ(2u, driver.size());

    driver.Advance(0.0);
    driver.Advance(0.5);
    driver.Sample();
    driver.MoveTo(2.0);
    EXPECT_EQ((std::vector<std::string>{"enter", "update 0.00 0.00", "update 0.50 0.50", "update 0.50 0.00",
                                        "update 1.00 1.50", "end"}),
              a->calls);
    EXPECT_EQ((std::vector<std::string>{"enter", "update 0.00 0.50", "update 0.00 0.00", "update 0.25 1.50",
                                        "end"}),
              b->calls);

    a->calls.clear();
    engine::Object::DestroyImmediate(b->gameObject());
    driver.MoveTo(0.25);
    EXPECT_EQ((std::vector<std::string>{"reverse enter", "update 0.25 -1.7"}), a->calls);
    driver.MoveTo(-1.0);
    EXPECT_EQ("reverse end", a->calls.back());
    EXPECT_DOUBLE_EQ(-1.0, driver.time());

    // Reset places the playhead without calls; the next move enters again.
    a->calls.clear();
    driver.Reset(0.0);
    EXPECT_TRUE(a->calls.empty());
    driver.MoveTo(0.1);
    EXPECT_EQ("enter", a->calls.front());
}

}  // namespace
