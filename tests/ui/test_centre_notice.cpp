// The centre notice: one notice a frame, two lines, strict expiry, a
// class-wide queue.

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/scene/Time.h"
#include "tests/ui/TextFixture.h"
#include "ui/notice/CentreNoticeController.h"

using namespace engine;
using namespace uitest;

namespace {

// The notice queue is static, so it outlives a test's world. It is emptied before and after each
// test; a notice left behind could otherwise enter the next test's panel.
class NoticeTest : public ::testing::Test {
protected:
    NoticeTest() { CentreNoticeController::NoticeList.clear(); }
    ~NoticeTest() override { CentreNoticeController::NoticeList.clear(); }

    // A panel with `slots` slots, each with a label on its first child.
    CentreNoticeController* Panel(int slots, bool labels = true) {
        // Created inactive, so the slots and labels are in place before the controller becomes
        // active.
        panel = screen.Object("Notice", {100, 100}, false);
        for (int i = 0; i < slots; ++i) {
            GameObject* slot = screen.Object("Slot" + std::to_string(i), {100, 20}, true, panel->transform());
            GameObject* label = screen.Object("Label", {100, 20}, true, slot->transform());
            if (labels) texts.push_back(screen.Styled(label->AddComponent<Text>()));
        }
        auto* c = panel->AddComponent<CentreNoticeController>();
        panel->SetActive(true);
        return c;
    }
    std::string Line(int i) const { return texts[i]->text(); }
    // The slot, which is the label's parent, is what gets hidden. Needs a labelled panel, as texts
    // is otherwise empty.
    bool Shown(int i) const { return texts[i]->transform()->parent()->gameObject()->activeSelf(); }

    TextScreen screen;
    GameObject* panel = nullptr;
    std::vector<Text*> texts;
};

}  // namespace

TEST_F(NoticeTest, NoticesQueuedTogetherEnterOneAFrame) {
    auto* c = Panel(2);
    screen.Frame(0.1f);  // starts: both hidden
    EXPECT_FALSE(Shown(0));
    EXPECT_FALSE(Shown(1));
    c->Add("one", false, 5);
    c->Add("two", false, 5);
    c->Add("three", false, 5);
    screen.Frame(0.1f);
    // A new notice enters at slot 1 and moves the one there to slot 0. By the third frame "one"
    // has been pushed out, and "two" and "three" remain.
    EXPECT_FALSE(Shown(0));
    EXPECT_EQ(Line(1), "one");
    screen.Frame(0.1f);
    EXPECT_EQ(Line(0), "one");
    EXPECT_EQ(Line(1), "two");
    screen.Frame(0.1f);
    EXPECT_EQ(Line(0), "two");
    EXPECT_EQ(Line(1), "three");
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Shown(1));
}

TEST_F(NoticeTest, ALineExpiresOnlyAfterItsDurationHasPassed) {
    auto* c = Panel(2);
    screen.Frame(0.5f);
    // Multiples of 0.5 are exact in binary floating point, so the clock lands on 9.5, 10 and 15
    // without rounding and the boundary itself can be tested.
    while (Time::time() < 9.5f)
        screen.Frame(0.5f);
    c->Add("hello", true, 5);
    screen.Frame(0.5f);
    ASSERT_FLOAT_EQ(Time::time(), 10.0f);  // shown at 10
    while (Time::time() < 15.0f)
        screen.Frame(0.5f);
    EXPECT_FLOAT_EQ(Time::time(), 15.0f);
    EXPECT_TRUE(Shown(1));  // exactly 5 s: still visible
    screen.Frame(0.5f);
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(Line(1), "");
}

TEST_F(NoticeTest, RepeatFilterLooksAtTheQueueOnly) {
    auto* c = Panel(2);
    screen.Frame(0.1f);
    c->Add("same", true, 5);
    c->Add("same", true, 5);
    // With the second argument true, a text already queued is not added again: two calls leave one
    // entry.
    EXPECT_EQ(CentreNoticeController::NoticeList.size(), 1u);
    screen.Frame(0.1f);
    c->Add("same", true, 5);  // left the queue, so it queues again
    EXPECT_EQ(CentreNoticeController::NoticeList.size(), 1u);
    screen.Frame(0.1f);
    EXPECT_EQ(Line(0), "same");
    EXPECT_EQ(Line(1), "same");
    c->Add("", false, 5);  // empty: taken and skipped
    screen.Frame(0.1f);
    EXPECT_EQ(Line(1), "same");
    EXPECT_TRUE(CentreNoticeController::NoticeList.empty());
}

TEST_F(NoticeTest, ANoticeAddedWhileDisabledShowsAfterReEnabling) {
    auto* c = Panel(2);
    screen.Frame(0.1f);
    c->SetEnabled(false);
    c->Add("later", false, 5);
    screen.Frame(0.1f);
    // A disabled controller takes nothing from the queue, but Add still stores in it.
    EXPECT_EQ(CentreNoticeController::NoticeList.size(), 1u);
    c->SetEnabled(true);
    screen.Frame(0.1f);
    EXPECT_EQ(Line(1), "later");
    EXPECT_TRUE(Shown(1));
}

TEST_F(NoticeTest, APanelWithoutTwoSlotsOrLabelsIsNamedAndInert) {
    struct Case {
        int slots;
        bool labels;
        const char* says;
    };
    for (const Case& c : {Case{1, true, "1 slots; 2 are needed"}, Case{2, false, "has no text on its first child"}}) {
        texts.clear();
        // Opened before Panel, so that it also catches what is logged during set-up.
        LogCapture log;
        auto* ctl = Panel(c.slots, c.labels);
        screen.Frame(0.1f);
        EXPECT_TRUE(log.Contains(c.says)) << c.says;
        ctl->Add("x", false, 5);
        screen.Frame(0.1f);  // no index error: nothing happens
        // The notice stays queued, as an inert controller takes nothing. The queue is then emptied
        // and this panel disabled, because it lives on in the same world while the next case runs.
        EXPECT_EQ(CentreNoticeController::NoticeList.size(), 1u);
        CentreNoticeController::NoticeList.clear();
        ctl->SetEnabled(false);
    }
}
