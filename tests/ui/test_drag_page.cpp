// The page carousel: the set-up of SetToPage, moves in both directions with
// the strip turning at either end, the slide over the duration, the drag
// threshold, held drags, disabling mid-move, and a broken set-up.
//
// The screen (tools/uisim/PagerScenes.h): a 300 x 200 rect at x 100..400
// over a strip of pages Page0..Page2, 10 apart. Frames of 1/8 s; moves of
// 0.5 s, so a move covers a quarter per frame and ends on the fifth.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/events/InputSimulator.h"
#include "tests/ui/TableFixture.h"
#include "tools/uisim/PagerScenes.h"

using engine::Transform;

namespace {

class DragPageTest : public ::testing::Test {
protected:
    DragPageTest() { Build({}); }
    void Build(const uisim::PagerStripSettings& s) {
        world.reset();
        world = std::make_unique<engine::World>();
        c = uisim::MakePagerStrip(s);
        carousel = c.carousel;
        carousel->duration = 0.5f;
        carousel->onChangePageStart = uitest::Callback<DragPage::OnChangePageStart>([this] { ++starts; });
        carousel->onChangePageEnd =
            uitest::Callback<DragPage::OnChangePageEnd>([this](int p) { ends.push_back(p); });
        starts = 0;
        ends.clear();
    }
    void Frame() { world->Tick(0.125f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    float X() const { return c.strip->localPosition().x; }
    // Pointer events as the pointer system sends them.
    void Begin(float x) { carousel->OnBeginDrag(At(x)); }
    void Move(float x) { carousel->OnDrag(At(x)); }
    void End(float x) { carousel->OnEndDrag(At(x)); }
    static engine::PointerEventData& At(float x) {
        static engine::PointerEventData e;
        e.position = {x, 200};
        return e;
    }
    // A whole drag from 0 to dx.
    void Swipe(float dx) {
        Begin(0);
        Move(dx);
        End(dx);
    }
    std::string Order() const {
        std::string out;
        for (Transform* t : c.strip->children())
            out += (out.empty() ? "" : " ") + t->name();
        return out;
    }
    std::vector<int> Slots() const { return carousel->pagelist.items; }
    // The page whose left edge is at the view's, once laid out.
    std::string Shown() const {
        engine::Canvas::ForceUpdateCanvases();
        const float left = c.view->GetWorldCorners()[0].x;
        for (Transform* t : c.strip->children())
            if (t->gameObject()->activeSelf() &&
                std::fabs(engine::RectTransform::Of(t)->GetWorldCorners()[0].x - left) < 0.01f)
                return t->name();
        return "none";
    }

    std::unique_ptr<engine::World> world;
    uisim::PagerStrip c;
    DragPage* carousel = nullptr;
    int starts = 0;         // onChangePageStart calls.
    std::vector<int> ends;  // onChangePageEnd pages.
};

}  // namespace

TEST_F(DragPageTest, SetToPageSizesEverythingAndJumps) {
    EXPECT_EQ(carousel->GetPageCount(), 2);  // until the first set-up
    carousel->SetToPage(0);
    EXPECT_EQ(carousel->GetPageCount(), 3);
    EXPECT_EQ(carousel->pageMoveDistance(), 310.0f);
    EXPECT_EQ(c.strip->rect().width, 920.0f);  // 3 x 300 + 2 x 10
    EXPECT_EQ(c.strip->rect().height, 200.0f);
    for (engine::RectTransform* page : c.pages) {
        auto* le = page->gameObject()->GetComponent<engine::LayoutElement>();
        EXPECT_EQ(le->preferredWidth(), 300.0f);
        EXPECT_EQ(le->preferredHeight(), 200.0f);
    }
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2}));
    struct Case {
        int asked, page;
    };
    for (const Case& k : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{5, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(k.asked);
        ends.clear();
        starts = 0;
        carousel->SetToPage(k.asked);
        EXPECT_EQ(carousel->curPage(), k.page);
        EXPECT_EQ(X(), -310.0f * static_cast<float>(k.page));
        EXPECT_EQ(Shown(), "Page" + std::to_string(k.page));
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(ends, std::vector<int>{k.page});
        EXPECT_TRUE(carousel->canEnableStart());
    }
}

TEST_F(DragPageTest, ALeftSwipeFromTheLastPageBringsPageZeroInFromTheRight) {
    carousel->SetToPage(2);
    Swipe(-10);
    EXPECT_EQ(carousel->curPage(), 0);
    EXPECT_EQ(Order(), "Page1 Page2 Page0");
    EXPECT_EQ(Slots(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(X(), -310.0f);  // page 2, one slot to the left, still in view
    EXPECT_EQ(Shown(), "Page2");
    EXPECT_EQ(starts, 2);
    for (float x : {-387.5f, -465.0f, -542.5f, -620.0f}) {
        Frame();
        EXPECT_EQ(X(), x);
        EXPECT_EQ(ends, std::vector<int>{2});  // still moving
    }
    Frame();
    EXPECT_EQ(X(), -620.0f);
    EXPECT_EQ(ends, (std::vector<int>{2, 0}));
    EXPECT_EQ(Shown(), "Page0");
    EXPECT_TRUE(carousel->canEnableStart());
}

TEST_F(DragPageTest, ARightSwipeFromPageZeroBringsTheLastPageInFromTheLeft) {
    carousel->SetToPage(0);
    Swipe(10);
    EXPECT_EQ(carousel->curPage(), 2);
    EXPECT_EQ(Order(), "Page2 Page0 Page1");
    EXPECT_EQ(Slots(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(X(), -310.0f);
    Frames(5);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(ends, (std::vector<int>{0, 2}));
    EXPECT_EQ(Shown(), "Page2");
    // And round again to the right: no turn needed, slot 2 to slot 1.
    Swipe(10);
    EXPECT_EQ(carousel->curPage(), 1);
    Frames(5);
    EXPECT_EQ(Order(), "Page1 Page2 Page0");
    EXPECT_EQ(Shown(), "Page1");
}

TEST_F(DragPageTest, OnePageSlidesBackIntoView) {
    Build({.pages = 1});
    carousel->SetToPage(0);
    for (float dx : {-10.0f, 10.0f}) {
        SCOPED_TRACE(dx);
        Swipe(dx);
        EXPECT_EQ(X(), dx < 0 ? 310.0f : -310.0f);
        Frames(5);
        EXPECT_EQ(X(), 0.0f);
        EXPECT_EQ(ends.back(), 0);
        EXPECT_EQ(Shown(), "Page0");
    }
}

TEST_F(DragPageTest, ExactlyTheThresholdStartsAMove) {
    const float hair = std::nextafter(5.0f, 0.0f);
    struct Case {
        float threshold, dx;
        DragPage::PageType kind;
    };
    for (const Case& k :
         {Case{5, -5, DragPage::PageType::NextPage}, Case{5, -hair, DragPage::PageType::None},
          Case{5, 5, DragPage::PageType::LastPage}, Case{5, hair, DragPage::PageType::None},
          Case{20, -20, DragPage::PageType::NextPage}, Case{20, -19.99f, DragPage::PageType::None}}) {
        SCOPED_TRACE(std::to_string(k.threshold) + " " + std::to_string(k.dx));
        Build({});
        carousel->threshold = k.threshold;
        carousel->SetToPage(1);
        Begin(0);
        Move(k.dx);
        EXPECT_EQ(carousel->checkDragPage(), k.kind);
        EXPECT_EQ(carousel->moving(), k.kind != DragPage::PageType::None);
        EXPECT_EQ(carousel->curPage(), k.kind == DragPage::PageType::NextPage   ? 2
                                       : k.kind == DragPage::PageType::LastPage ? 0
                                                                                : 1);
    }
}

TEST_F(DragPageTest, AHeldDragStartsTheNextMoveOnlyAfterTheFirstEnds) {
    carousel->SetToPage(0);
    Begin(300);
    Move(290);
    EXPECT_EQ(carousel->curPage(), 1);
    Move(280);  // during the move: nothing
    Frame();
    Move(270);
    EXPECT_EQ(carousel->curPage(), 1);
    EXPECT_EQ(starts, 2);
    Frames(4);
    EXPECT_EQ(ends, (std::vector<int>{0, 1}));
    // The reference point is still the drag's start, 19 away.
    Move(281);
    EXPECT_EQ(carousel->curPage(), 2);
    EXPECT_EQ(starts, 3);
    End(281);  // moving: nothing more
    EXPECT_EQ(starts, 3);
    Frames(5);
    EXPECT_EQ(Shown(), "Page2");
    // The end of the drag moved the reference point to where it ended.
    Move(277);
    EXPECT_FALSE(carousel->moving());
    Move(276);
    EXPECT_TRUE(carousel->moving());
}

TEST_F(DragPageTest, DisablingMidMoveStopsThereAndTakesNoDragUntilSetToPage) {
    carousel->SetToPage(0);
    Swipe(-10);
    Frames(2);
    EXPECT_EQ(X(), -155.0f);
    carousel->SetEnabled(false);
    EXPECT_EQ(X(), -155.0f);  // where the move had got to
    EXPECT_FALSE(carousel->moving());
    EXPECT_FALSE(carousel->canEnableStart());
    EXPECT_EQ(ends, std::vector<int>{0});  // only SetToPage's
    carousel->SetEnabled(true);
    Frames(5);
    EXPECT_EQ(X(), -155.0f);
    EXPECT_EQ(ends, std::vector<int>{0});
    // Drags and the move operations start nothing until SetToPage.
    Swipe(-10);
    carousel->nextPage();
    carousel->lastPage();
    EXPECT_FALSE(carousel->moving());
    EXPECT_EQ(starts, 2);
    carousel->SetToPage(1);
    EXPECT_EQ(ends, (std::vector<int>{0, 1}));
    Swipe(-10);
    Frames(5);
    EXPECT_EQ(ends, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Shown(), "Page2");
    // Disabling while at rest changes nothing.
    carousel->SetEnabled(false);
    carousel->SetEnabled(true);
    EXPECT_TRUE(carousel->canEnableStart());
    // Destroying it mid-move tells no one.
    Swipe(-10);
    engine::Object::DestroyImmediate(c.view->gameObject());
    EXPECT_EQ(ends.size(), 3u);
}

TEST_F(DragPageTest, InactivePagesAreLeftOutButKeepTheirPlace) {
    c.pages[1]->gameObject()->SetActive(false);
    carousel->SetToPage(1);
    EXPECT_EQ(carousel->GetPageCount(), 2);
    EXPECT_EQ(Shown(), "Page2");
    Swipe(-10);  // from the last slot: the first active page goes behind
    EXPECT_EQ(Order(), "Page1 Page2 Page0");
    Frames(5);
    EXPECT_EQ(Shown(), "Page0");
    // SetToPage puts the first order back.
    carousel->SetToPage(0);
    EXPECT_EQ(Order(), "Page0 Page1 Page2");
    EXPECT_EQ(Shown(), "Page0");
}

TEST_F(DragPageTest, DragsBeforeTheSetUpDoNothing) {
    Swipe(-50);
    EXPECT_FALSE(carousel->moving());
    EXPECT_EQ(starts, 0);
    carousel->nextPage();
    carousel->lastPage();
    EXPECT_EQ(starts, 0);
}

TEST_F(DragPageTest, ABrokenSetUpIsNamed) {
    c.pages[1]->gameObject()->RemoveComponent(
        c.pages[1]->gameObject()->GetComponent<engine::LayoutElement>());
    try {
        carousel->SetToPage(0);
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "DragPage 'Carousel': page 'Page1' has no LayoutElement");
    }

    engine::GameObject* bare = uisim::MakeBox("Bare", c.canvas, {300, 200})->gameObject();
    auto* lonely = bare->AddComponent<DragPage>();
    EXPECT_THROW(lonely->SetToPage(0), std::runtime_error);
    uisim::MakeBox("NoGroup", bare->transform(), {300, 200});
    try {
        lonely->SetToPage(0);
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "DragPage 'Bare': no HorizontalLayoutGroup on the object or its children");
    }
}

TEST_F(DragPageTest, ASlotListTooShortThrowsAndChangesNothing) {
    carousel->SetToPage(2);
    carousel->pagelist.items = {0};
    try {
        carousel->nextPage();
        ADD_FAILURE() << "no throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "DragPage 'Carousel': page 2 is out of range of pagelist (count 1)");
    }
    EXPECT_EQ(carousel->curPage(), 2);
    EXPECT_FALSE(carousel->moving());
    EXPECT_EQ(Order(), "Page0 Page1 Page2");
}

TEST_F(DragPageTest, APointerSwipeTurnsTheCarousel) {
    carousel->SetToPage(0);
    engine::InputSimulator pointer;
    // The drag begins 10 px out; the move starts 5 further.
    pointer.Drag({300, 200}, {260, 200}, 8);
    EXPECT_EQ(carousel->curPage(), 1);
    Frames(5);
    EXPECT_EQ(Shown(), "Page1");
}
