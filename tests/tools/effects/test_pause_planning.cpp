// Hit-stop planning: pause hits taken in time order, the per-update pause
// test and the drawing of actions in the timeline.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/gui/GUI.h"
#include "tests/tools/effects/EffectFixture.h"
#include "tools/effects/actions/AnimActions.h"
#include "tools/effects/actions/TargetActions.h"
#include "tools/effects/tree/PauseHelper.h"

namespace {

using namespace Effector;

// MakeEffect runs before a test adds targets under top. The GUI's command list is static, so it is
// emptied before and after each test; a box left by another test would otherwise upset the command
// counts below.
class PausePlanningTest : public effecttest::EffectTest {
protected:
    PausePlanningTest() {
        MakeEffect();
        engine::GUI::Reset();
    }
    ~PausePlanningTest() override { engine::GUI::Reset(); }
    PlayTarget* TargetAt(float activate) {
        auto* t = Add<PlayTarget>(top);
        t->detail.activateFiretime = activate;
        return t;
    }
};

// _nextPauseHit takes the hit it returns out of the list. With times 0.5, 0.2 and 0.2 the calls
// give first, second, late and then null, so a tie goes to the earlier entry.
TEST_F(PausePlanningTest, PauseHitsComeOutLowestTimeFirstAndFirstAmongEqualTimes) {
    PlayTarget* late = TargetAt(0.5f);
    PlayTarget* first = TargetAt(0.2f);
    PlayTarget* second = TargetAt(0.2f);
    std::vector<engine::Ref<PlayTarget>> hits{late, first, second};
    EXPECT_EQ(PauseHelper::_nextPauseHit(hits), first);
    ASSERT_EQ(hits.size(), 2u);
    // The remaining hits keep their order. Later ties depend on it, so the removal may not swap
    // the last entry into the gap.
    EXPECT_EQ(hits[0], late);
    EXPECT_EQ(hits[1], second);
    EXPECT_EQ(PauseHelper::_nextPauseHit(hits), second);
    EXPECT_EQ(PauseHelper::_nextPauseHit(hits), late);
    EXPECT_EQ(PauseHelper::_nextPauseHit(hits), nullptr);
    EXPECT_TRUE(hits.empty());

    // A target at the largest time still comes out; a destroyed one is passed over.
    PlayTarget* far = TargetAt(std::numeric_limits<float>::max());
    PlayTarget* gone = TargetAt(0.0f);
    hits = {engine::Ref<PlayTarget>(gone), engine::Ref<PlayTarget>(far)};
    // The destroyed target has time 0, so it would win against the other one if it were not passed
    // over.
    engine::Object::DestroyImmediate(gone->gameObject());
    EXPECT_EQ(PauseHelper::_nextPauseHit(hits), far);
    EXPECT_EQ(PauseHelper::_nextPauseHit(hits), nullptr);
    // The destroyed entry stays in the list, so a caller has to stop on null and not on an empty
    // list.
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(PausePlanningTest, NothingPausesAndActionsWithPauseHitsAreNotDrawn) {
    auto* anim = Add<PlayAnim>(top, 0.3f, 1.0f);
    // No time here is -1, so a result left unwritten would show.
    float actual = -1;
    EXPECT_FALSE(PauseHelper::UpdateTimeAndReturnIfPause(anim, 0.42f, actual));
    EXPECT_FLOAT_EQ(actual, 0.42f);

    // The font sizes serve as marks that tell which of the three styles reached the recorded
    // command.
    engine::GUIStyle normal, selected, paused;
    normal.fontSize = 11;
    selected.fontSize = 12;
    paused.fontSize = 13;
    const engine::Rect area{10, 20, 30, 40};
    PauseHelper::DrawAction(anim, area, false, selected, normal, paused);
    PauseHelper::DrawAction(anim, area, true, selected, normal, paused);
    const auto& cmds = engine::GUI::Commands();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].kind, engine::GuiCommandKind::Box);
    EXPECT_EQ(cmds[0].rect, area);
    EXPECT_EQ(cmds[0].text, "");
    EXPECT_EQ(cmds[0].style.fontSize, 11);
    EXPECT_EQ(cmds[1].style.fontSize, 12);

    anim->detail.pauseHitList.emplace_back(TargetAt(0.3f));
    PauseHelper::DrawAction(anim, area, true, selected, normal, paused);
    // The count is still 2, so the third call recorded no box, not even one in the paused style.
    EXPECT_EQ(engine::GUI::Commands().size(), 2u);
    // Switching hit-stop on plans nothing: the authored times stay, the hits go.
    PauseHelper::FillOriginalForNew(group->cutscene());
    PauseHelper::Activate(group->cutscene());
    EXPECT_FLOAT_EQ(anim->Firetime(), 0.3f);
    EXPECT_FLOAT_EQ(anim->Duration(), 1.0f);
    // One hit was added above, so the empty list shows that it was removed during the two calls.
    EXPECT_TRUE(anim->detail.pauseHitList.empty());
}

}  // namespace
