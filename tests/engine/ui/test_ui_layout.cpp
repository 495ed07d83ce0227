// The layout system: layout elements, vertical and horizontal groups,
// content size fitters, dirty marking and when rebuilds run.

#include <gtest/gtest.h>

#include "engine/ui/canvas/CanvasUpdateRegistry.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutRebuilder.h"
#include "engine/ui/layout/LayoutUtility.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace uitest;

namespace {

// A 200 x 300 content rect, top-anchored, with a vertical group of the
// given spacing that sets its children's heights from their elements.
struct Column {
    World world;
    RectTransform* canvas = MakeCanvas();
    RectTransform* content = MakeRect("Content", canvas, {200, 300}, {0.5f, 1.0f});
    VerticalLayoutGroup* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();

    explicit Column(float spacing) {
        group->SetSpacing(spacing);
        group->SetChildControlHeight(true);
        group->SetChildForceExpandHeight(false);
    }
    RectTransform* Item(const char* name, float height) {
        RectTransform* r = MakeItem(name, content, height);
        r->SetPivot({0.5f, 1.0f});
        return r;
    }
};

}  // namespace

TEST(UILayout, VerticalGroupSkipsInactiveChildrenAndAddsSpacing) {
    Column col(10);
    RectTransform* a = col.Item("a", 40);
    RectTransform* hidden = col.Item("hidden", 40);
    RectTransform* b = col.Item("b", 40);
    RectTransform* c = col.Item("c", 40);
    hidden->gameObject()->SetActive(false);
    col.world.Tick(0.02f);
    EXPECT_EQ(a->anchoredPosition().y, 0.0f);
    EXPECT_EQ(b->anchoredPosition().y, -50.0f);
    EXPECT_EQ(c->anchoredPosition().y, -100.0f);
    for (RectTransform* r : {a, b, c}) {
        EXPECT_EQ(r->rect().height, 40.0f);
        EXPECT_EQ(r->rect().width, 200.0f);  // controlled and expanded across
    }
    // The group's own sizes for the layout above it: 3 x 40 + 2 x 10.
    EXPECT_EQ(LayoutUtility::GetPreferredHeight(col.content), 140.0f);

    // Showing the hidden child pushes the later ones down at the next update.
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(b->anchoredPosition().y, -50.0f);
    col.world.Tick(0.02f);
    EXPECT_EQ(hidden->anchoredPosition().y, -50.0f);
    EXPECT_EQ(b->anchoredPosition().y, -100.0f);
    EXPECT_EQ(c->anchoredPosition().y, -150.0f);
}

TEST(UILayout, ChangesMarkTheLayoutForTheNextCanvasUpdate) {
    Column col(0);
    RectTransform* a = col.Item("a", 30);
    RectTransform* b = col.Item("b", 30);
    col.world.Tick(0.02f);
    ASSERT_EQ(b->anchoredPosition().y, -30.0f);
    CanvasUpdateRegistry& registry = CanvasUpdateRegistry::Of(col.world);

    struct Case {
        const char* what;
        std::function<void()> change;
        float bY;  // b's position after the update
    };
    LayoutElement* le = a->gameObject()->GetComponent<LayoutElement>();
    const Case cases[] = {
        {"preferred height", [&] { le->SetPreferredHeight(50); }, -50},
        {"sibling order", [&] { b->SetAsFirstSibling(); }, 0},
        {"element switched off", [&] { le->SetEnabled(false); }, 0},  // a has no size now, b stays first
        {"child removed", [&] { b->SetParent(col.canvas, false); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(registry.pendingLayoutCount(), 1u);
        col.world.Tick(0.02f);
        EXPECT_EQ(registry.pendingLayoutCount(), 0u);
        if (b->parent() == col.content) {
            EXPECT_EQ(b->anchoredPosition().y, c.bY);
        }
    }
    EXPECT_EQ(a->anchoredPosition().y, 0.0f);

    // A forced rebuild places at once, without waiting for the frame.
    RectTransform* d = col.Item("d", 20);
    col.Item("e", 20);
    LayoutRebuilder::ForceRebuildLayoutImmediate(col.content);
    EXPECT_EQ(d->anchoredPosition().y, 0.0f);  // a is sizeless since its element is off
    EXPECT_EQ(col.content->GetChild(2)->name(), "e");
    EXPECT_EQ(static_cast<RectTransform*>(col.content->GetChild(2))->anchoredPosition().y, -20.0f);

    // A rect outside any layout queues nothing.
    col.world.Tick(0.02f);
    MakeRect("loose", col.canvas, {10, 10})->SetSizeDelta({20, 20});
    EXPECT_EQ(registry.pendingLayoutCount(), 0u);
}

TEST(UILayout, HorizontalGroupPaddingAlignmentAndFlexibleSpace) {
    World world;
    RectTransform* row = MakeRect("Row", MakeCanvas(), {300, 100});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetPadding({10, 10, 5, 5});
    group->SetSpacing(10);
    RectTransform* a = MakeItem("a", row, 20, 50);
    RectTransform* b = MakeItem("b", row, 20, 70);

    struct Case {
        const char* what;
        bool forceExpandWidth;
        float flexibleB;
        TextAnchor alignment;
        float ax, aw, bx, bw;  // left edges (from the row's left) and widths
    };
    // 300 wide: 280 inside the padding, 130 wanted (50 + 10 + 70): 150 spare.
    const Case cases[] = {
        {"left, no flexible space", false, -1, TextAnchor::UpperLeft, 10, 50, 70, 70},
        {"centred", false, -1, TextAnchor::MiddleCenter, 85, 50, 145, 70},
        {"right", false, -1, TextAnchor::LowerRight, 160, 50, 220, 70},
        {"force expand shares the space", true, -1, TextAnchor::UpperLeft, 10, 125, 145, 145},
        {"only b flexible", false, 1, TextAnchor::UpperLeft, 10, 50, 70, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        group->SetChildForceExpandWidth(c.forceExpandWidth);
        group->SetChildAlignment(c.alignment);
        b->gameObject()->GetComponent<LayoutElement>()->SetFlexibleWidth(c.flexibleB);
        world.Tick(0.02f);
        auto left = [&](RectTransform* r) { return r->localPosition().x + r->rect().x - row->rect().x; };
        EXPECT_FLOAT_EQ(left(a), c.ax);
        EXPECT_FLOAT_EQ(a->rect().width, c.aw);
        EXPECT_FLOAT_EQ(left(b), c.bx);
        EXPECT_FLOAT_EQ(b->rect().width, c.bw);
    }
}

TEST(UILayout, GroupWithoutSizeControlKeepsChildSizesAndAligns) {
    World world;
    RectTransform* row = MakeRect("Row", MakeCanvas(), {300, 100});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetChildControlWidth(false);
    group->SetChildControlHeight(false);
    group->SetChildForceExpandWidth(false);
    group->SetChildForceExpandHeight(false);
    group->SetChildAlignment(TextAnchor::MiddleLeft);
    RectTransform* a = MakeRect("a", row, {40, 30});
    world.Tick(0.02f);
    EXPECT_EQ(a->rect().width, 40.0f);
    EXPECT_EQ(a->rect().height, 30.0f);
    // Vertically centred in the 100 high row: top edge 35 below the row's top.
    EXPECT_FLOAT_EQ(row->rect().height / 2 - TopInParent(a), 35.0f);
}

TEST(UILayout, ElementPriorityAndIgnoreLayout) {
    Column col(0);
    RectTransform* a = col.Item("a", 30);
    RectTransform* b = col.Item("b", 30);
    // A nested group reports 15 for a, but a's own element (priority 1) wins.
    auto* inner = a->gameObject()->AddComponent<VerticalLayoutGroup>();
    inner->SetChildForceExpandHeight(false);
    MakeItem("inner", a, 15);
    col.world.Tick(0.02f);
    EXPECT_EQ(a->rect().height, 30.0f);
    a->gameObject()->GetComponent<LayoutElement>()->SetPreferredHeight(-1);  // no opinion: the group's 15
    col.world.Tick(0.02f);
    EXPECT_EQ(a->rect().height, 15.0f);
    EXPECT_EQ(b->anchoredPosition().y, -15.0f);

    b->gameObject()->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    b->SetPlacement({0, 1}, {0, 1}, {0, -200}, {10, 10});
    col.world.Tick(0.02f);
    EXPECT_EQ(b->anchoredPosition().y, -200.0f);  // left where it was put
}

TEST(UILayout, ContentSizeFitterTakesThePreferredSize) {
    Column col(5);
    col.group->SetPadding({0, 0, 10, 20});
    auto* fitter = col.content->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    col.Item("a", 40);
    col.Item("b", 60);
    col.world.Tick(0.02f);
    EXPECT_EQ(col.content->rect().height, 10 + 40 + 5 + 60 + 20.0f);
    EXPECT_EQ(col.content->rect().width, 200.0f);  // unconstrained

    col.Item("c", 25);
    col.world.Tick(0.02f);
    EXPECT_EQ(col.content->rect().height, 165.0f);
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::MinSize);  // elements have no minimum
    col.world.Tick(0.02f);
    EXPECT_EQ(col.content->rect().height, 10 + 5 + 5 + 20.0f);
}

TEST(UILayout, NestedGroupsAreLaidOutInOnePass) {
    Column col(0);
    col.group->SetChildControlWidth(true);
    RectTransform* row = col.Item("row", 50);
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->SetChildForceExpandWidth(true);
    RectTransform* left = MakeItem("left", row, 10, 10);
    RectTransform* right = MakeItem("right", row, 10, 10);
    col.world.Tick(0.02f);
    // The outer group makes the row 200 wide; the inner one splits it.
    EXPECT_EQ(row->rect().width, 200.0f);
    EXPECT_EQ(left->rect().width, 100.0f);
    EXPECT_EQ(right->rect().width, 100.0f);
    EXPECT_EQ(right->localPosition().x + right->rect().x, 0.0f);  // the row's centre
}

TEST(UILayout, GroupCalledOutsideARebuildReadsItsChildrenAgain) {
    // Within a rebuild a group places its children by the sizes it has just
    // read of them; called on its own it must not take those for current.
    Column col(0);
    RectTransform* a = col.Item("a", 40);
    RectTransform* b = col.Item("b", 40);
    col.world.Tick(0.02f);
    EXPECT_EQ(b->anchoredPosition().y, -40.0f);
    col.group->CalculateLayoutInputHorizontal();
    col.group->CalculateLayoutInputVertical();
    a->gameObject()->GetComponent<LayoutElement>()->SetPreferredHeight(70);
    col.group->SetLayoutVertical();
    EXPECT_EQ(a->rect().height, 70.0f);
    EXPECT_EQ(b->anchoredPosition().y, -70.0f);
    // And the next rebuild after one that kept sizes reads them afresh.
    b->gameObject()->GetComponent<LayoutElement>()->SetPreferredHeight(25);
    col.world.Tick(0.02f);
    EXPECT_EQ(b->rect().height, 25.0f);
    EXPECT_EQ(LayoutUtility::GetPreferredHeight(col.content), 95.0f);
}
