// The virtualised table view: row extents and the visible range, the pool
// of cells, refreshes at both ends, padding, scrolling by offset and by
// row, several items per row, and the errors of a broken set-up.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/log/Log.h"
#include "tests/ui/TableFixture.h"
#include "ui/Range.h"

using namespace uitest;
using Brisel::Range;
using Brisel::TableView;

namespace {

// The top edge of a child of the content, from the content's top.
float TopOf(engine::GameObject* child) {
    auto* r = TableFixture::Rect(child);
    return r->anchoredPosition().y + r->rect().height * (1.0f - r->pivot().y);
}

engine::LayoutElement* Element(engine::GameObject* go) {
    return go->GetComponent<engine::LayoutElement>();
}

}  // namespace

TEST(RangeExtensions, LastAndContains) {
    EXPECT_EQ(Brisel::RangeExtensions::Last(Range{9, 6}), 14);
    EXPECT_EQ(Brisel::RangeExtensions::Last(Range{3, 1}), 3);
    try {
        Brisel::RangeExtensions::Last(Range{4, 0});
        ADD_FAILURE() << "no throw";
    } catch (const Brisel::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Empty range has no to()");
    }
    struct Case {
        Range r;
        int num;
        bool in;
    };
    for (const Case& c :
         {Case{{2, 3}, 1, false}, Case{{2, 3}, 2, true}, Case{{2, 3}, 4, true}, Case{{2, 3}, 5, false},
          Case{{0, 0}, 0, false}, Case{{2147483600, 100}, 2147483647, true}}) {
        SCOPED_TRACE(c.num);
        EXPECT_EQ(Brisel::RangeExtensions::Contains(c.r, c.num), c.in);
    }
}

TEST(TableView, EmptyUntilTheFirstReload) {
    TableFixture t;
    t.Start();
    EXPECT_TRUE(t.table->isEmpty());
    EXPECT_FALSE(t.prototype->gameObject()->activeSelf());  // the template is put away
    EXPECT_EQ(t.table->cellHeight(), 40.0f);
    // Set-up order under the content: template, top padding, bottom padding.
    ASSERT_EQ(t.content->childCount(), 3);
    EXPECT_EQ(t.content->GetChild(1)->name(), "TopPadding");
    EXPECT_EQ(t.content->GetChild(2)->name(), "BottomPadding");
    engine::Transform* pool = t.list->Find("ReusableCells");
    ASSERT_NE(pool, nullptr);
    EXPECT_FALSE(pool->gameObject()->activeSelf());
    // Nothing to scroll yet: writes do nothing.
    t.table->SetScrollY(100);
    EXPECT_EQ(t.table->scrollY(), 0.0f);
    t.Frame();
    EXPECT_TRUE(t.table->isEmpty());  // no items, no rows
    EXPECT_TRUE(t.rendered.empty());
}

TEST(TableView, ReloadShowsTheRowsThatMeetTheView) {
    TableFixture t;
    t.Start();
    t.table->SetItemCount(100);
    EXPECT_TRUE(t.table->isEmpty());  // served by the next Update
    t.Frame();
    EXPECT_FALSE(t.table->isEmpty());
    EXPECT_EQ(t.content->rect().height, 4000.0f);
    EXPECT_EQ(t.table->scrollableHeight(), 3800.0f);
    EXPECT_EQ(t.table->visibleRowRange(), (Range{0, 5}));
    EXPECT_EQ(t.rendered, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(t.table->createdCellCount(), 5u);
    // Laid out where the full list would put them.
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        engine::GameObject* cell = t.table->GetCellAtRow(r);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(TopOf(cell), -40.0f * r);
        EXPECT_EQ(cell->transform()->GetSiblingIndex(), 2 + r);
        EXPECT_EQ(Element(cell)->preferredHeight(), 40.0f);
    }
    engine::GameObject* top = t.content->GetChild(1)->gameObject();
    engine::GameObject* bottom = t.content->GetChild(7)->gameObject();
    EXPECT_FALSE(top->activeSelf());
    EXPECT_TRUE(bottom->activeSelf());
    EXPECT_EQ(Element(bottom)->preferredHeight(), 3800.0f);
    EXPECT_EQ(TopOf(bottom), -200.0f);
}

TEST(TableView, ScrollingRebuildsOrChangesTheEnds) {
    TableFixture t;
    t.Start();
    t.table->SetItemCount(100);
    t.Frame();
    std::vector<engine::GameObject*> first(t.renderedCells);
    t.Clear();

    // 390 does not meet rows 0..4: a rebuild, cells from the pool first in, first out.
    t.table->SetScrollY(390);
    EXPECT_EQ(t.table->scrollY(), 390.0f);
    EXPECT_TRUE(t.table->requiresRefresh());
    t.Frame();
    EXPECT_EQ(t.table->visibleRowRange(), (Range{9, 6}));
    EXPECT_EQ(t.cleaned, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(t.rendered, (std::vector<int>{10, 11, 12, 13, 14, 15}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.renderedCells[i], first[i]);
    EXPECT_EQ(t.table->createdCellCount(), 6u);  // one more than before
    EXPECT_EQ(TopOf(t.table->GetCellAtRow(9)), -360.0f);
    engine::GameObject* top = t.content->GetChild(1)->gameObject();
    EXPECT_TRUE(top->activeSelf());
    EXPECT_EQ(Element(top)->preferredHeight(), 360.0f);
    engine::GameObject* row9 = t.table->GetCellAtRow(9);
    t.Clear();

    // 420: one row leaves at the top, one comes in at the bottom.
    t.table->SetScrollY(420);
    t.Frame();
    EXPECT_EQ(t.table->visibleRowRange(), (Range{10, 6}));
    EXPECT_EQ(t.cleaned, (std::vector<int>{10}));
    EXPECT_EQ(t.rendered, (std::vector<int>{16}));
    EXPECT_EQ(t.table->GetCellAtRow(15), row9);  // the cell just pooled
    EXPECT_EQ(TopOf(t.table->GetCellAtRow(15)), -600.0f);
    EXPECT_EQ(t.table->GetCellAtRow(15)->transform()->GetSiblingIndex(), 7);
    EXPECT_EQ(t.table->createdCellCount(), 6u);
    t.Clear();

    // Back up by a row: the row comes in at the start, after the top padding.
    t.table->SetScrollY(380);
    t.Frame();
    EXPECT_EQ(t.table->visibleRowRange(), (Range{9, 6}));
    EXPECT_EQ(t.cleaned, (std::vector<int>{16}));
    EXPECT_EQ(t.rendered, (std::vector<int>{10}));
    EXPECT_EQ(t.table->GetCellAtRow(9)->transform()->GetSiblingIndex(), 2);
    EXPECT_EQ(TopOf(t.table->GetCellAtRow(9)), -360.0f);

    // An offset on a row's far edge belongs to that row.
    t.table->SetScrollY(400);
    t.Frame();
    EXPECT_EQ(t.table->visibleRowRange(), (Range{9, 6}));
    EXPECT_EQ(t.table->FindIndexOfRowAtY(400), 9);
    EXPECT_EQ(t.table->FindIndexOfRowAtY(400.5f), 10);
    EXPECT_EQ(t.table->FindIndexOfRowAtY(1e9f), 99);  // beyond the content: the last row
    EXPECT_EQ(t.table->FindIndexOfRowAtY(100, 0, 1), 1);

    // Past the end: the near edge of the last row.
    t.table->SetScrollY(5000);
    EXPECT_EQ(t.table->scrollY(), 3960.0f);
    t.table->SetScrollY(-5);
    EXPECT_EQ(t.table->scrollY(), 0.0f);
}

TEST(TableView, FollowsTheScrollView) {
    TableFixture t;
    t.Start();
    t.table->SetItemCount(100);
    t.Frame();
    // The scroll view reports 1 at the top and 0 at the bottom.
    t.scroll->SetVerticalNormalizedPosition(1.0f - 390.0f / 3800.0f);
    EXPECT_NEAR(t.table->scrollY(), 390.0f, 1e-2f);
    EXPECT_EQ(t.table->visibleRowRange(), (Range{0, 5}));  // refreshed after the Updates
    t.Frame();
    EXPECT_EQ(t.table->visibleRowRange(), (Range{9, 6}));
    // Writing the offset moves the scroll view, and the offset stays as written.
    t.table->SetScrollY(1900);
    EXPECT_EQ(t.table->scrollY(), 1900.0f);
    EXPECT_NEAR(t.scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);
    EXPECT_NEAR(t.content->anchoredPosition().y, 1900.0f, 1e-2f);
}

TEST(TableView, SpacingAndACalculatorGiveEachRowItsExtent) {
    TableFixture t({.spacing = 10});
    t.Start();
    std::vector<int> asked;
    t.table->SetItemCalculator(Callback<TableView::ItemCalculator>([&](int i) {
        asked.push_back(i);
        return i % 2 ? 40.0f : 30.0f;
    }));
    t.table->SetItemCount(10);
    t.Frame();
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // 5 x 40 + 5 x 30 + 9 spacings.
    EXPECT_EQ(t.content->rect().height, 440.0f);
    EXPECT_EQ(t.table->GetScrollYForRow(0, false), 40.0f);
    EXPECT_EQ(t.table->GetScrollYForRow(1, false), 80.0f);
    EXPECT_EQ(t.table->GetScrollYForRow(1, true), 40.0f);  // the spacing before it counts as its own
    EXPECT_EQ(t.table->visibleRowRange(), (Range{0, 5}));  // row 4 ends at 220
    const float tops[] = {0, -50, -90, -140, -180};
    const float heights[] = {40, 30, 40, 30, 40};
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        engine::GameObject* cell = t.table->GetCellAtRow(r);
        EXPECT_EQ(Element(cell)->preferredHeight(), heights[r]);
        EXPECT_EQ(TopOf(cell), tops[r]);
        EXPECT_EQ(TableFixture::Rect(cell)->rect().height, heights[r]);
    }
    // The bottom padding fills the rest exactly: 440 - 220 - 10.
    engine::GameObject* bottom = t.content->GetChild(t.content->childCount() - 1)->gameObject();
    EXPECT_EQ(Element(bottom)->preferredHeight(), 210.0f);
    EXPECT_EQ(TopOf(bottom), -230.0f);

    // Offsets mid-list: the top padding plus spacing lines the cells up.
    t.table->SetScrollY(150);
    t.Frame();
    EXPECT_EQ(t.table->visibleRowRange(), (Range{3, 5}));
    EXPECT_EQ(TopOf(t.table->GetCellAtRow(3)), -140.0f);
    EXPECT_EQ(TopOf(t.table->GetCellAtRow(4)), -180.0f);

    // An unusable extent counts as 0, with an error.
    engine::LogCapture log;
    t.table->SetItemCalculator(
        Callback<TableView::ItemCalculator>([](int i) { return i == 2 ? -5.0f : 40.0f; }));
    t.Frame();
    EXPECT_TRUE(log.Contains("TableView 'List': the item calculator gave -5.000000 for row 2; using 0"));
    EXPECT_EQ(t.table->GetScrollYForRow(1, false), 50.0f);
}

TEST(TableView, ReloadsAreCoalescedPerFrame) {
    TableFixture t;
    t.Start();
    int calls = 0;
    t.table->SetItemCalculator(Callback<TableView::ItemCalculator>([&](int) {
        ++calls;
        return 40.0f;
    }));
    t.table->SetItemCount(10);
    t.table->SetItemCount(12);
    EXPECT_TRUE(t.table->requiresReload());
    t.Frame();
    EXPECT_EQ(calls, 12);  // one reload, with the last count
    EXPECT_FALSE(t.table->requiresReload());
    t.table->SetItemCleaner({});  // no reload for a cleaner
    t.Frame();
    EXPECT_EQ(calls, 12);
    // A reload keeps the offset.
    t.table->SetScrollY(100);
    t.Frame();
    t.table->SetItemCount(20);
    t.Frame();
    EXPECT_NEAR(t.table->scrollY(), 100.0f, 1e-3f);  // read back from the scroll view's new range
    EXPECT_EQ(t.table->visibleRowRange(), (Range{2, 6}));
}

TEST(TableView, SeveralItemsPerRow) {
    TableFixture t({.perCell = 2});
    t.Start();

    engine::LogCapture log;
    t.table->SetItemCalculator(Callback<TableView::ItemCalculator>([](int) { return 10.0f; }));
    EXPECT_EQ(log.Texts(engine::LogType::Error),
              (std::vector<std::string>{"DO NOT SET ItemCalculator when m_itemCountPerCell != 1"}));

    // 4 items at 2 per row: 3 rows, the last one empty.
    t.table->SetItemCount(4);
    t.Frame();
    EXPECT_EQ(t.table->rowCount(), 3);
    EXPECT_EQ(t.content->rect().height, 120.0f);  // the calculator was refused: 40 each
    EXPECT_EQ(t.rendered, (std::vector<int>{1, 2, 3, 4}));
    engine::GameObject* third = t.table->GetCellAtRow(2);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->activeSelf());
    for (const char* item : {"item1", "item2"})
        EXPECT_FALSE(third->transform()->Find(item)->gameObject()->activeSelf()) << item;
    // The renderer gets the sub-item and the item number.
    EXPECT_EQ(t.renderedCells[3]->name(), "item2");
    EXPECT_EQ(t.renderedCells[3]->transform()->parent()->gameObject(), t.table->GetCellAtRow(1));
    EXPECT_TRUE(t.renderedCells[3]->activeSelf());

    // 5 items: the third row shows its first item only.
    t.Clear();
    t.table->SetItemCount(5);
    t.Frame();
    EXPECT_EQ(t.rendered, (std::vector<int>{1, 2, 3, 4, 5}));
    third = t.table->GetCellAtRow(2);
    EXPECT_TRUE(third->transform()->Find("item1")->gameObject()->activeSelf());
    EXPECT_FALSE(third->transform()->Find("item2")->gameObject()->activeSelf());

    // The cleaner gets row numbers, not item numbers.
    t.table->SetItemCount(20);  // 11 rows
    t.Frame();
    t.Clear();
    t.table->SetScrollY(200);
    t.Frame();
    EXPECT_EQ(t.table->visibleRowRange(), (Range{4, 6}));
    EXPECT_EQ(t.cleaned, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(t.rendered, (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
}

TEST(TableView, ScrollToRowWaitsAFrameAndAnimatesForAFifthOfASecond) {
    for (float dt : {0.05f, 0.07f}) {
        SCOPED_TRACE(dt);
        TableFixture t;
        t.Start();
        t.table->SetItemCount(100);
        t.Frame(dt);

        t.table->ScrollToRowNoAnimated(1);  // the far edge of row 1 to the top
        EXPECT_EQ(t.table->scrollY(), 0.0f);
        t.Frame(dt);
        EXPECT_EQ(t.table->scrollY(), 40.0f);
        t.table->ScrollToRowNoAnimated(0);
        t.Frame(dt);
        EXPECT_EQ(t.table->scrollY(), 0.0f);
        t.table->ScrollToRowNoAnimated(100);  // limited to the last full view
        t.Frame(dt);
        EXPECT_EQ(t.table->scrollY(), 3800.0f);

        // Row 3's near edge (80) from 3800, in 0.2 s of game time.
        t.table->ScrollToRowAnimated(3);
        t.Frame(dt);  // the wait; the animation starts here
        EXPECT_EQ(t.table->scrollY(), 3800.0f);
        float elapsed = 0;
        float last = 3800.0f;
        while (t.table->scrollY() != 80.0f && elapsed < 1.0f) {
            t.Frame(dt);
            elapsed += dt;
            EXPECT_LT(t.table->scrollY(), last);  // moving every frame
            last = t.table->scrollY();
        }
        EXPECT_EQ(t.table->scrollY(), 80.0f);  // exactly on target
        EXPECT_GE(elapsed + 1e-4f, 0.2f);
        EXPECT_LT(elapsed, 0.2f + dt);
        t.Frame(dt);
        EXPECT_EQ(t.table->visibleRowRange().from, 1);  // row 2 (0-based 1) ends on the top line
    }
}

TEST(TableView, ScrollToTopAndBottom) {
    TableFixture t;
    t.Start();
    t.table->SetItemCount(100);
    t.Frame();
    t.table->ScrollToBottom(false);
    EXPECT_EQ(t.table->scrollY(), 3800.0f);
    t.table->ScrollToTop(true);  // starts at once, no frame's wait
    for (int i = 0; i < 3; ++i)
        t.Frame(0.05f);
    EXPECT_GT(t.table->scrollY(), 0.0f);
    t.Frame(0.05f);
    EXPECT_EQ(t.table->scrollY(), 0.0f);
}

TEST(TableView, ReloadToNoItemsKeepsSizes) {
    TableFixture t;
    t.Start();
    t.table->SetItemCount(100);
    t.Frame();
    t.table->SetScrollY(1000);
    t.Frame();
    engine::GameObject* top = t.content->GetChild(1)->gameObject();
    const float topExtent = Element(top)->preferredHeight();
    t.Clear();
    t.table->SetItemCount(0);
    t.Frame();
    EXPECT_TRUE(t.table->isEmpty());
    EXPECT_EQ(t.table->visibleRowRange(), (Range{0, 0}));
    EXPECT_EQ(t.cleaned.size(), 6u);  // every live row went back to the pool
    EXPECT_EQ(t.table->reusableCellCount(), t.table->createdCellCount());
    EXPECT_EQ(t.content->rect().height, 4000.0f);
    EXPECT_EQ(Element(top)->preferredHeight(), topExtent);
    EXPECT_TRUE(top->activeSelf());
    t.table->SetScrollY(0);
    EXPECT_EQ(t.table->scrollY(), 1000.0f);  // an empty list ignores writes
    EXPECT_THROW(t.table->GetScrollYForRow(0, false), std::out_of_range);
}

TEST(TableView, DisableClearsRowsAndARefreshStartsAfresh) {
    TableFixture t;
    t.Start();
    t.table->SetItemCount(100);
    t.Frame();
    t.Clear();
    t.table->SetEnabled(false);
    EXPECT_EQ(t.cleaned, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(t.table->visibleRowRange(), (Range{0, 0}));
    EXPECT_FALSE(t.table->isEmpty());
    t.Frame();
    t.table->SetEnabled(true);
    t.Frame();
    EXPECT_EQ(t.table->visibleRowRange(), (Range{0, 0}));  // nothing until something asks
    // A scroll now refreshes with no live rows: rebuilt from scratch.
    t.table->SetScrollY(90);
    t.Frame();
    EXPECT_EQ(t.table->visibleRowRange(), (Range{2, 6}));
    EXPECT_EQ(t.rendered, (std::vector<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(t.table->createdCellCount(), 6u);  // five from the pool, one new
}

TEST(TableView, OffsetWithoutAScrollableRangeLeavesTheScrollViewAlone) {
    TableFixture t;
    t.Start();
    t.table->SetItemCount(3);  // 120 in a 200 view
    t.Frame();
    EXPECT_EQ(t.table->scrollableHeight(), -80.0f);
    const engine::Vec2 before = t.content->anchoredPosition();
    t.table->SetScrollY(50);
    EXPECT_EQ(t.table->scrollY(), 50.0f);  // stored, within the last row's near edge (80)
    EXPECT_EQ(t.content->anchoredPosition(), before);
    t.table->SetScrollY(500);
    EXPECT_EQ(t.table->scrollY(), 80.0f);
}

TEST(TableView, HorizontalListsFollowTheHorizontalPosition) {
    TableFixture t({.vertical = false});
    t.Start();
    t.table->SetItemCount(100);
    t.Frame();
    EXPECT_EQ(t.content->rect().width, 4000.0f);
    EXPECT_EQ(t.table->scrollableHeight(), 3800.0f);  // along the width
    EXPECT_EQ(t.content->GetChild(1)->name(), "LeftPadding");
    EXPECT_EQ(t.content->GetChild(t.content->childCount() - 1)->name(), "RightPadding");
    EXPECT_EQ(t.table->visibleRowRange(), (Range{0, 5}));
    EXPECT_EQ(Element(t.table->GetCellAtRow(1))->preferredWidth(), 40.0f);

    t.scroll->SetHorizontalNormalizedPosition(0.5f);  // 0 is the left
    EXPECT_NEAR(t.table->scrollY(), 1900.0f, 1e-2f);
    t.Frame();
    EXPECT_EQ(t.table->visibleRowRange(), (Range{47, 6}));
    auto* cell = TableFixture::Rect(t.table->GetCellAtRow(47));
    EXPECT_EQ(cell->anchoredPosition().x, 1880.0f);  // pivot on the left edge

    t.table->SetScrollY(390);
    EXPECT_NEAR(t.scroll->horizontalNormalizedPosition(), 390.0f / 3800.0f, 1e-5f);
    EXPECT_NEAR(t.content->anchoredPosition().x, -390.0f, 1e-2f);
}

TEST(TableView, BrokenSetUpsRaiseErrorsNamingWhatIsMissing) {
    struct Case {
        const char* what;
        TableOptions options;
        bool clearPrototype;
        const char* message;
    };
    const Case cases[] = {
        {"no template", {}, true, "Awake: TableView 'List': the cell prototype is not set"},
        {"no layout element on the template",
         {.withPrototypeElement = false},
         false,
         "Awake: TableView 'List': the cell prototype 'Cell' has no LayoutElement"},
        {"no scroll view",
         {.withScrollRect = false},
         false,
         "Awake: TableView 'List': no ScrollRect on the object"},
        {"no layout group",
         {.withGroup = false},
         false,
         "List: TableView 'List': no VerticalLayoutGroup on the object or its active children"},
        {"a sub-item missing",
         {.perCell = 3, .subItems = 2},
         false,
         "List: TableView 'List': cell 'Cell(Clone)' has no sub-item child 'item3'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableFixture t(c.options);
        if (c.clearPrototype) t.table->m_cellPrototype.Reset();
        engine::LogCapture log;
        t.Start();
        t.table->SetItemCount(10);
        t.Frame();
        t.Frame();  // keeps failing without a crash
        EXPECT_TRUE(log.Contains(c.message)) << (log.Texts().empty() ? "" : log.Texts().front());
    }

    TableFixture t;
    t.Start();
    t.table->SetItemCount(5);
    t.Frame();
    try {
        t.table->GetScrollYForRow(5, true);
        ADD_FAILURE() << "no throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "TableView 'List': row 5 is out of range (0 to 4)");
    }
    EXPECT_THROW(t.table->GetScrollYForRow(-1, false), std::out_of_range);

    // Counts that cannot be held are refused.
    engine::LogCapture log;
    t.table->SetItemCount(-1);
    t.table->SetItemCount(TableView::kMaxItemCount + 1);
    EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 2u);
    EXPECT_FALSE(t.table->requiresReload());
    // Zero items per row would divide by zero.
    t.table->m_itemCountPerCell = 0;
    t.table->SetItemCount(4);
    t.Frame();
    EXPECT_TRUE(log.Contains("m_itemCountPerCell must be at least 1, is 0"));
}
