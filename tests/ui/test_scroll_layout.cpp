// The drag-grown list: the initial windows, growing by one item per drag
// movement at the uncovered edge, removals at the drag's end that keep the
// rest in place, the edge tests, Clear, and the errors of a broken set-up.
//
// The screen (tools/uisim/PagerScenes.h): a viewport from y 50 to 500
// (450 high), items 100 high, 20 items.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/ui/events/InputSimulator.h"
#include "tests/ui/TableFixture.h"
#include "tools/uisim/PagerScenes.h"

using engine::GameObject;
using engine::RectTransform;

namespace {

float Bottom(const RectTransform* r) {
    return r->GetWorldCorners()[0].y;
}
float Top(const RectTransform* r) {
    return r->GetWorldCorners()[1].y;
}

class DragListTest : public ::testing::Test {
protected:
    explicit DragListTest(const uisim::DragListSettings& s = {}) : d(uisim::MakeDragList(s)), list(*d.list) {
        list.InitTotalNum(20);
        list.InitItemRender(uitest::Callback<ScrollLayout::ItemRenderer>([this](GameObject* go, int i) {
            rendered.push_back(i);
            go->GetComponent<engine::Text>()->SetText("Item " + std::to_string(i));
        }));
    }
    void Frame() { world.Tick(1.0f / 30); }
    void Drag(float dy) {
        engine::PointerEventData e;
        e.delta = {0, dy};
        list.OnDrag(e);
    }
    void EndDrag() {
        engine::PointerEventData e;
        list.OnEndDrag(e);
    }
    // Item numbers of the content's children, top first (a frame after the changes).
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (engine::Transform* c : d.content->children())
            out.push_back(std::stoi(c->gameObject()->GetComponent<engine::Text>()->text().substr(5)));
        return out;
    }
    // The rect of the live copy showing item `n`.
    RectTransform* ItemRect(int n) const {
        for (engine::Transform* c : d.content->children())
            if (c->gameObject()->GetComponent<engine::Text>()->text() == "Item " + std::to_string(n))
                return RectTransform::Of(c);
        ADD_FAILURE() << "item " << n << " is not shown";
        return d.content;
    }
    std::vector<int> Take() { return std::exchange(rendered, {}); }

    std::vector<int> rendered;  // Item numbers the renderer was called with.
    engine::World world;
    uisim::DragList d;
    ScrollLayout& list;
};

}  // namespace

TEST_F(DragListTest, InitFromBottomBuildsTheWindowUpwardsFromTheBottom) {
    list.InitFromBottom(19);
    // 450 / 100 + 0.5 = 5 copies, rendered from the bottom item up.
    EXPECT_EQ(Take(), (std::vector<int>{19, 18, 17, 16, 15}));
    EXPECT_EQ(list.golist.Count(), 5);
    EXPECT_EQ(list.topindex, 14);
    EXPECT_EQ(list.bottomindex, 20);
    Frame();
    EXPECT_EQ(Shown(), (std::vector<int>{15, 16, 17, 18, 19}));
    EXPECT_EQ(d.content->pivot().y, 0.0f);
    EXPECT_FLOAT_EQ(Bottom(d.content), Bottom(d.viewport));  // the last item at the bottom
    EXPECT_FLOAT_EQ(Top(d.content), 550.0f);
    EXPECT_FALSE(d.item->gameObject()->activeSelf());  // the template stays put away

    // Indices outside the items change nothing, not even the window.
    for (int bad : {-1, 20}) {
        list.InitFromBottom(bad);
        EXPECT_EQ(list.golist.Count(), 5);
        EXPECT_TRUE(Take().empty());
    }
}

TEST_F(DragListTest, InitialCountRoundsHalfUp) {
    struct Case {
        float viewport, item;
        int count;
    };
    for (const Case& c : {Case{450, 100, 5}, Case{449, 100, 4}, Case{250, 100, 3}, Case{50, 100, 1},
                          Case{49, 100, 0}, Case{0, 100, 0}}) {
        SCOPED_TRACE(std::to_string(c.viewport) + " / " + std::to_string(c.item));
        d.viewport->SetSizeDelta({300, c.viewport});
        d.item->SetSizeDelta({300, c.item});
        EXPECT_EQ(list.InitialCount(), c.count);
    }
    // A template without height would make copies without end.
    d.viewport->SetSizeDelta({300, 450});
    d.item->SetSizeDelta({300, 0});
    EXPECT_THROW(list.InitialCount(), std::runtime_error);
    d.item->SetSizeDelta({300, 0.01f});
    try {
        list.InitData(20, {});
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("more than 10000 items"), std::string::npos) << e.what();
    }
    EXPECT_EQ(list.golist.Count(), 0);
}

TEST_F(DragListTest, InitDataRendersFromItemZero) {
    list.InitData(20, uitest::Callback<ScrollLayout::ItemRenderer>([this](GameObject* go, int i) {
                      rendered.push_back(i);
                      go->GetComponent<engine::Text>()->SetText("Item " + std::to_string(i));
                  }));
    EXPECT_EQ(Take(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list.topindex, -1);
    EXPECT_EQ(list.bottomindex, 5);
    Frame();
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4}));
    // Nothing above item 0: item 0 is not added a second time.
    EXPECT_EQ(list.addtop(), nullptr);
    EXPECT_TRUE(Take().empty());

    // After Clear the next InitData starts at 0 again; fewer items than fit
    // make only those.
    list.Clear();
    Frame();
    list.InitData(3, list.itemrender);
    EXPECT_EQ(Take(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.bottomindex, 3);
}

TEST_F(DragListTest, AdditionsPastEitherEndCallNoRenderer) {
    list.InitFromBottom(19);  // bottomindex 20: the end
    Take();
    EXPECT_EQ(list.addbottom(), nullptr);
    list.InitFromBottom(4);  // items 0..4: topindex -1
    Take();
    EXPECT_EQ(list.addtop(), nullptr);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(list.golist.Count(), 5);
    // A renderer is optional.
    list.InitItemRender({});
    list.InitFromBottom(10);
    EXPECT_EQ(list.golist.Count(), 5);
}

TEST_F(DragListTest, DragDownGrowsTheTopAndTheEndRemovesWhatFellOffTheBottom) {
    list.InitFromBottom(19);
    Frame();
    Take();
    struct Step {
        float delta;        // Drag movement (positive up).
        float bottomAfter;  // Content's bottom edge after the movement.
        int added;          // Item added at the top, -1 for none.
    };
    // The content is 100 taller per added item once laid out (next frame).
    for (const Step& s : {Step{-60, -10, 14}, Step{-60, -70, -1}, Step{-60, -130, 13}}) {
        SCOPED_TRACE(s.delta);
        Drag(s.delta);
        EXPECT_FLOAT_EQ(Bottom(d.content), s.bottomAfter);
        EXPECT_EQ(Take(), s.added < 0 ? std::vector<int>{} : std::vector<int>{s.added});
        Frame();
    }
    EXPECT_EQ(list.lastdeltay, -60.0f);
    EXPECT_EQ(Shown(), (std::vector<int>{13, 14, 15, 16, 17, 18, 19}));
    const float item18Top = Top(ItemRect(18));

    // Item 19 (-130..-30) is wholly below the viewport (50); item 18 is not.
    EndDrag();
    EXPECT_EQ(list.bottomindex, 19);
    EXPECT_EQ(list.golist.Count(), 6);
    EXPECT_FLOAT_EQ(Bottom(d.content), -30.0f);  // moved back up by one item
    Frame();
    EXPECT_EQ(Shown(), (std::vector<int>{13, 14, 15, 16, 17, 18}));
    EXPECT_FLOAT_EQ(Top(ItemRect(18)), item18Top);  // the rest stays in place
}

TEST_F(DragListTest, DragUpGrowsTheBottomAndTheEndRemovesWhatLeftAtTheTop) {
    list.InitFromBottom(10);  // items 6..10
    Frame();
    Take();
    Drag(60);                               // bottom 50 is not above the viewport's: the content moves
    EXPECT_EQ(d.content->pivot().y, 1.0f);  // additions at the bottom pin the top
    EXPECT_EQ(Take(), std::vector<int>{11});
    Frame();
    EXPECT_FLOAT_EQ(Top(d.content), 610.0f);
    EXPECT_FLOAT_EQ(Bottom(d.content), 10.0f);
    Drag(60);
    EXPECT_EQ(Take(), std::vector<int>{12});
    Frame();
    EXPECT_FLOAT_EQ(Top(d.content), 670.0f);
    EXPECT_EQ(Shown(), (std::vector<int>{6, 7, 8, 9, 10, 11, 12}));
    const float item7Bottom = Bottom(ItemRect(7));

    EndDrag();  // item 6 (570..670) is wholly above the viewport's top (500)
    EXPECT_EQ(list.topindex, 6);
    EXPECT_FLOAT_EQ(Top(d.content), 570.0f);
    Frame();
    EXPECT_EQ(Shown(), (std::vector<int>{7, 8, 9, 10, 11, 12}));
    EXPECT_FLOAT_EQ(Bottom(ItemRect(7)), item7Bottom);
}

TEST_F(DragListTest, DraggingStopsAtTheEdgesAndAFastDragAddsOneItem) {
    list.InitFromBottom(19);
    Frame();
    Take();
    // Up: the bottom edge is not above the viewport's yet, so it moves once;
    // then it is, and the content stays.
    Drag(30);
    EXPECT_FLOAT_EQ(Bottom(d.content), 80.0f);
    Drag(30);
    EXPECT_FLOAT_EQ(Bottom(d.content), 80.0f);
    EXPECT_TRUE(Take().empty());  // and there is nothing below item 19

    // Down by 500 in one movement: one item, a gap above it until more
    // movements come.
    list.InitFromBottom(19);
    Frame();
    Take();
    Drag(-500);
    EXPECT_EQ(Take(), std::vector<int>{14});
    Frame();
    EXPECT_FLOAT_EQ(Top(d.content), 150.0f);  // -450 + 6 items
    // Down again: the top edge is below the viewport's, so nothing moves.
    Drag(-10);
    EXPECT_FLOAT_EQ(Top(d.content), 150.0f);
    EXPECT_EQ(Take(), std::vector<int>{13});  // but the top still grows
}

TEST_F(DragListTest, ALastMovementOfZeroRemovesNothing) {
    list.InitFromBottom(19);
    Frame();
    for (float dy : {-60.0f, -60.0f, -60.0f, 0.0f}) {
        Drag(dy);
        Frame();
    }
    EXPECT_EQ(list.lastdeltay, 0.0f);
    const int before = list.golist.Count();
    const float bottom = Bottom(d.content);
    EndDrag();
    EXPECT_EQ(list.golist.Count(), before);
    EXPECT_EQ(Bottom(d.content), bottom);
}

TEST(DragListRemovals, MoveTheContentBackByItemAndSpacingTimesTheWorldScale) {
    struct Case {
        float spacing, scale;
    };
    for (const Case& c : {Case{0, 1}, Case{10, 1}, Case{10, 2}}) {
        SCOPED_TRACE(std::to_string(c.spacing) + " x" + std::to_string(c.scale));
        engine::World world;
        uisim::DragList d = uisim::MakeDragList({.spacing = c.spacing});
        d.canvas->SetLocalScale({c.scale, c.scale, 1});
        d.list->InitTotalNum(20);
        d.list->InitFromBottom(19);
        world.Tick(0.02f);
        const float y = d.content->position().y;
        EXPECT_TRUE(d.list->removebottom());
        EXPECT_FLOAT_EQ(d.content->position().y, y + (100 + c.spacing) * c.scale);
        EXPECT_TRUE(d.list->removetop());
        EXPECT_FLOAT_EQ(d.content->position().y, y);
        EXPECT_EQ(d.list->golist.Count(), 3);
        EXPECT_EQ(d.list->topindex, 15);
        EXPECT_EQ(d.list->bottomindex, 19);
    }
}

TEST_F(DragListTest, EdgeTestsAreStrictAndTheTwoBelowTestsAgree) {
    RectTransform* sv = uisim::MakeBox("sv", d.canvas, {100, 100}, {0, 100});  // 100..200
    RectTransform* item = uisim::MakeBox("it", d.canvas, {100, 50}, {0, 0});
    struct Case {
        float itemBottom;  // The item is 50 high.
        bool bottomHigherBottom, bottomHigherTop, topLower, topLowerBottom;
    };
    for (const Case& c : {Case{0, false, false, true, true},       // 0..50: wholly below
                          Case{50, false, false, true, false},     // top on the bottom edge
                          Case{100, false, false, true, false},    // bottoms equal
                          Case{101, true, false, true, false},     //
                          Case{150, true, false, false, false},    // tops equal
                          Case{200, true, false, false, false},    // bottom on the top edge
                          Case{201, true, true, false, false}}) {  // wholly above
        SCOPED_TRACE(c.itemBottom);
        item->SetAnchoredPosition({0, c.itemBottom});
        EXPECT_EQ(list.bottomhigherbottom(item, sv), c.bottomHigherBottom);
        EXPECT_EQ(list.bottomhighertop(item, sv), c.bottomHigherTop);
        EXPECT_EQ(list.toplower(item, sv), c.topLower);
        EXPECT_EQ(list.toplowerbottom(item, sv), c.topLowerBottom);
        EXPECT_EQ(list.topbellowbottom(item, sv), list.toplowerbottom(item, sv));
    }
    EXPECT_THROW(list.toplower(nullptr, sv), std::invalid_argument);
}

TEST_F(DragListTest, ClearCountsDestroyedChildrenUntilTheEndOfTheFrame) {
    list.InitFromBottom(19);
    Frame();
    list.Clear();
    EXPECT_EQ(list.golist.Count(), 0);
    EXPECT_EQ(list.topindex, -1);
    EXPECT_EQ(list.bottomindex, 0);
    EXPECT_EQ(d.content->childCount(), 5);  // destroyed at the end of the frame
    // An end of drag in the same frame loops over them and removes nothing.
    list.lastdeltay = -1;
    EndDrag();
    Frame();
    EXPECT_EQ(d.content->childCount(), 0);
}

TEST_F(DragListTest, TopAndBottomModes) {
    list.setcontentTop(true);
    EXPECT_EQ(d.content->pivot().y, 1.0f);
    EXPECT_EQ(d.content->anchoredPosition().y, 0.0f);
    list.setcontentTop(false);
    EXPECT_EQ(d.content->pivot().y, 0.0f);
    EXPECT_EQ(d.content->anchoredPosition().y, -450.0f);
    // Flipping the pivot keeps the rect where it is.
    list.InitFromBottom(19);
    Frame();
    const float top = Top(d.content), bottom = Bottom(d.content);
    list.ResetPivot(true);
    EXPECT_FLOAT_EQ(Top(d.content), top);
    EXPECT_FLOAT_EQ(Bottom(d.content), bottom);
    list.ResetPivot(true);  // already there
    list.ResetPivot(false);
    EXPECT_FLOAT_EQ(Top(d.content), top);

    engine::LogCapture log;
    list.InitFromTop(20);
    EXPECT_TRUE(log.Contains("InitFromTop startIndex >= ItemCount"));
    EXPECT_EQ(d.content->pivot().y, 0.0f);  // unchanged
    list.InitFromTop(3);
    EXPECT_EQ(d.content->pivot().y, 1.0f);
    EXPECT_EQ(list.golist.Count(), 5);  // it makes and clears nothing
}

TEST_F(DragListTest, RemovalsOnAnEmptyListThrowAndChangeNothing) {
    for (bool top : {true, false}) {
        try {
            top ? list.removetop() : list.removebottom();
            ADD_FAILURE() << "no throw";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find(top ? "index 0" : "index -1"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(list.topindex, -1);
        EXPECT_EQ(list.bottomindex, 0);
    }
    // The checked forms say no instead.
    EXPECT_FALSE(list.RemoveTopItem());
    EXPECT_FALSE(list.RemoveBottomItem());
}

TEST_F(DragListTest, AMissingPieceOfTheSetUpIsNamedAndChangesNothing) {
    list.InitFromBottom(19);
    Frame();
    struct Case {
        const char* field;
        std::function<void()> clear, call;
    };
    const std::vector<Case> cases = {
        {"scrollviewrt", [&] { list.scrollviewrt.Reset(); }, [&] { list.move(-1); }},
        {"contentrt", [&] { list.contentrt.Reset(); }, [&] { list.setcontentTop(true); }},
        {"itemrt", [&] { list.itemrt.Reset(); }, [&] { list.InitFromBottom(10); }},
        {"content", [&] { list.content.Reset(); }, [&] { list.InitFromBottom(10); }},
        {"layoutgroup", [&] { list.layoutgroup.Reset(); }, [&] { list.removetop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const auto saved =
            std::make_tuple(list.scrollviewrt, list.contentrt, list.itemrt, list.content, list.layoutgroup);
        c.clear();
        try {
            c.call();
            ADD_FAILURE() << "no throw";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string(c.field) + " ("), std::string::npos) << e.what();
        }
        EXPECT_EQ(list.topindex, 14);
        EXPECT_EQ(list.golist.Count(), 5);
        std::tie(list.scrollviewrt, list.contentrt, list.itemrt, list.content, list.layoutgroup) = saved;
    }
    EXPECT_EQ(d.content->childCount(), 5);
}

TEST_F(DragListTest, APointerDragGrowsAndTrimsTheList) {
    list.InitFromBottom(19);
    Frame();
    Take();
    engine::InputSimulator pointer;
    pointer.Down({250, 300});
    for (float y : {240.0f, 180.0f, 120.0f}) {  // three movements of 60 down
        pointer.Move({250, y});
        Frame();
    }
    EXPECT_EQ(Take(), (std::vector<int>{14, 13}));
    pointer.Up({250, 120});
    Frame();
    EXPECT_EQ(Shown(), (std::vector<int>{13, 14, 15, 16, 17, 18}));
}
