// The scroll view: drags in local units, the movement types, elastic
// overscroll and spring-back, inertia, normalized positions and the
// synchronous value-changed event.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/controls/ScrollRect.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/InputSimulator.h"
#include "engine/ui/graphics/Image.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace uitest;

namespace {

// Notes where the content is when it hears a drag.
class DragWatcher : public UIBehaviour, public DragHandler {
public:
    std::vector<float> seenX;  // Content x at each drag.
    RectTransform* content = nullptr;
    void OnDrag(PointerEventData&) override { seenX.push_back(content->anchoredPosition().x); }
};

// A 400 x 300 view at screen (100..500, 100..400) over three pages of
// content side by side (1200 x 300), scrolling horizontally.
struct Pages {
    World world;
    RectTransform* canvas = MakeCanvas();
    EventSystem* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    RectTransform* view = MakeRect("view", canvas, {400, 300}, {0, 0}, {100, 100});
    RectTransform* content = MakeRect("content", view, {1200, 300}, {0, 0});
    ScrollRect* scroll = nullptr;
    std::vector<Vec2> changes;
    InputSimulator pointer;

    explicit Pages(ScrollRect::MovementType type, bool inertia = false) {
        view->gameObject()->AddComponent<Image>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->vertical = false;
        scroll->movementType = type;
        scroll->inertia = inertia;
        scroll->onValueChanged.AddListener([this](Vec2 v) { changes.push_back(v); });
    }
    // Drags left by steps of 100 px from the view's right side; the drag
    // begins at the first step (past the 10 px threshold), so the content
    // follows from there.
    void DragLeft(int steps, bool release = true) {
        pointer.Down({450, 250});
        for (int i = 1; i <= steps; ++i)
            pointer.Move({450.0f - 100.0f * i, 250});
        if (release) pointer.Up(pointer.data().position);
    }
};

}  // namespace

TEST(UIScrollRect, ClampedDragMovesTheContentByThePointer) {
    Pages p(ScrollRect::MovementType::Clamped);
    p.DragLeft(6);  // 500 px after the drag began
    EXPECT_FLOAT_EQ(p.content->anchoredPosition().x, -500.0f);
    EXPECT_FLOAT_EQ(p.scroll->horizontalNormalizedPosition(), 0.625f);  // 500 of the 800 hidden
    ASSERT_FALSE(p.changes.empty());
    EXPECT_FLOAT_EQ(p.changes.back().x, 0.625f);  // raised with each move, at once
    // Clamped stops at the last page.
    p.DragLeft(8);
    EXPECT_FLOAT_EQ(p.content->anchoredPosition().x, -800.0f);
    EXPECT_FLOAT_EQ(p.scroll->horizontalNormalizedPosition(), 1.0f);
    // The vertical axis is off: content and position stay.
    EXPECT_EQ(p.content->anchoredPosition().y, 0.0f);
}

TEST(UIScrollRect, ElasticOverscrollsAndSpringsBack) {
    Pages p(ScrollRect::MovementType::Elastic);
    p.DragLeft(12, false);  // 1100 px: 300 past the end
    // Past the edge the content follows with growing resistance:
    // 300 beyond gives (1 - 1 / (300 * 0.55 / 400 + 1)) * 400.
    const float rubber = (1.0f - 1.0f / (300.0f * 0.55f / 400.0f + 1.0f)) * 400.0f;
    EXPECT_NEAR(p.content->anchoredPosition().x, -800.0f - rubber, 1e-3f);
    EXPECT_GT(p.scroll->horizontalNormalizedPosition(), 1.0f);
    // Still held: no spring-back while dragging.
    p.world.Tick(0.1f);
    EXPECT_GT(p.scroll->horizontalNormalizedPosition(), 1.1f);

    p.pointer.Up(p.pointer.data().position);
    p.world.Tick(0.02f);
    const float first = p.content->anchoredPosition().x;
    EXPECT_GT(first, -800.0f - rubber);  // on its way back
    for (int i = 0; i < 100; ++i)
        p.world.Tick(0.02f);
    EXPECT_NEAR(p.content->anchoredPosition().x, -800.0f, 0.5f);
    EXPECT_NEAR(p.changes.back().x, 1.0f, 1e-3f);
}

TEST(UIScrollRect, InertiaCarriesAFlingAndCanBeSwitchedOff) {
    for (bool inertia : {true, false}) {
        SCOPED_TRACE(inertia ? "inertia" : "no inertia");
        Pages p(ScrollRect::MovementType::Unrestricted, inertia);
        InputSimulator pointer;
        pointer.Down({450, 250});
        pointer.Move({400, 250});
        p.world.Tick(0.02f);
        pointer.Move({350, 250});  // 50 px in one frame
        p.world.Tick(0.02f);
        pointer.Up({350, 250});
        const float released = p.content->anchoredPosition().x;
        p.world.Tick(0.02f);
        p.world.Tick(0.02f);
        if (inertia) {
            EXPECT_LT(p.content->anchoredPosition().x, released);  // still moving left
            EXPECT_LT(p.scroll->velocity().x, 0.0f);
            for (int i = 0; i < 500; ++i)
                p.world.Tick(0.02f);
            EXPECT_EQ(p.scroll->velocity().x, 0.0f);  // slowed to a stop
        } else {
            EXPECT_EQ(p.content->anchoredPosition().x, released);
        }
    }
}

TEST(UIScrollRect, DragIsDividedByTheCanvasScale) {
    Pages p(ScrollRect::MovementType::Unrestricted);
    p.canvas->gameObject()->GetComponent<Canvas>()->SetScaleFactor(2);
    // The view now spans screen (200..1000, 200..800).
    InputSimulator pointer;
    pointer.Down({900, 500});
    pointer.Move({880, 500});  // the drag begins here
    pointer.Move({680, 500});  // 200 px
    EXPECT_FLOAT_EQ(p.content->anchoredPosition().x, -100.0f);
    pointer.Up({680, 500});
}

TEST(UIScrollRect, ComponentBesideTheScrollViewSeesTheMovedContent) {
    Pages p(ScrollRect::MovementType::Clamped);
    auto* watcher = p.view->gameObject()->AddComponent<DragWatcher>();
    watcher->content = p.content;
    p.DragLeft(3);
    EXPECT_EQ(watcher->seenX, (std::vector<float>{0, -100, -200}));
}

TEST(UIScrollRect, NormalizedPositions) {
    Pages p(ScrollRect::MovementType::Clamped);
    p.scroll->vertical = true;
    // Content as high as the view: vertical reads 1 (the top) and ignores writes.
    EXPECT_EQ(p.scroll->verticalNormalizedPosition(), 1.0f);
    p.scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_EQ(p.content->anchoredPosition().y, 0.0f);
    EXPECT_TRUE(p.changes.empty());

    p.scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(p.content->anchoredPosition().x, -400.0f);
    ASSERT_EQ(p.changes.size(), 1u);  // raised inside the call
    EXPECT_EQ(p.changes[0], Vec2(0.5f, 1.0f));
    p.scroll->SetNormalizedPosition({0.25f, 0.5f});
    EXPECT_FLOAT_EQ(p.content->anchoredPosition().x, -200.0f);
    EXPECT_EQ(p.scroll->normalizedPosition(), Vec2(0.25f, 1.0f));

    // Narrow content: horizontal reads 0 and ignores writes.
    p.content->SetSizeDelta({300, 300});
    p.world.Tick(0.02f);
    EXPECT_EQ(p.scroll->horizontalNormalizedPosition(), 0.0f);
    const Vec2 before = p.content->anchoredPosition();
    p.scroll->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_EQ(p.content->anchoredPosition(), before);

    // Tall content scrolls vertically with 1 at the top.
    p.content->SetSizeDelta({400, 900});
    p.content->SetPivot({0, 1});
    p.content->SetAnchorMin({0, 1});
    p.content->SetAnchorMax({0, 1});
    p.content->SetAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(p.scroll->verticalNormalizedPosition(), 1.0f);
    p.scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(p.content->anchoredPosition().y, 600.0f);
}

TEST(UIScrollRect, OutsideChangesAreReportedFromLateUpdate) {
    Pages p(ScrollRect::MovementType::Unrestricted);
    p.world.Tick(0.02f);  // reports the content it was given after it was enabled
    p.changes.clear();
    p.world.Tick(0.02f);
    EXPECT_TRUE(p.changes.empty());  // nothing moved
    p.content->SetSizeDelta({2000, 300});
    EXPECT_TRUE(p.changes.empty());
    p.world.Tick(0.02f);
    ASSERT_EQ(p.changes.size(), 1u);
    EXPECT_EQ(p.changes[0].x, 0.0f);
}
