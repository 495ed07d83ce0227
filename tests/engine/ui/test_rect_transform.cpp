// RectTransform: anchored placement in the parent rect, sizes, offsets and
// world corners.

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/VecNear.h"

using namespace engine;

namespace {

constexpr testsupport::VecNear ExpectNear{1e-4f};

RectTransform* Rect(const char* name, Transform* parent = nullptr) {
    return static_cast<RectTransform*>(RectTransform::CreateObject(name, parent)->transform());
}

// A 200 x 100 panel with its pivot in the middle, at the world origin.
RectTransform* Panel() {
    RectTransform* p = Rect("panel");
    p->SetSizeDelta({200, 100});
    return p;
}

}  // namespace

TEST(RectTransform, PlacementFromAnchorsPivotAndSize) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Vec2 localPos;  // expected local position
        Vec2 size;      // expected rect size
        Vec2 rectMin;   // expected rect.x, rect.y
    };
    const Case cases[] = {
        {"centred fixed size",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 5},
         {40, 20},
         {10, 5},
         {40, 20},
         {-20, -10}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -10},
         {0, 0},
         {180, 90},
         {-90, -45}},
        {"top-left corner, pivot top-left",
         {0, 1},
         {0, 1},
         {0, 1},
         {10, -10},
         {50, 30},
         {-90, 40},
         {50, 30},
         {0, -30}},
        {"bottom stretch, pivot bottom",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 4},
         {0, 20},
         {0, -46},
         {200, 20},
         {-100, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        RectTransform* r = Rect("r", Panel());
        r->SetAnchorMin(c.anchorMin);
        r->SetAnchorMax(c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetSizeDelta(c.sizeDelta);
        r->SetAnchoredPosition(c.anchored);
        ExpectNear(Vec2(r->localPosition()), c.localPos);
        ExpectNear(r->rect().size(), c.size);
        ExpectNear(r->rect().min(), c.rectMin);
        ExpectNear(r->anchoredPosition(), c.anchored);
    }
}

TEST(RectTransform, WorldCornersAreBottomLeftTopLeftTopRightBottomRight) {
    World world;
    RectTransform* panel = Panel();
    panel->SetPosition({100, 50, 0});
    RectTransform* r = Rect("r", panel);
    r->SetSizeDelta({40, 20});
    r->SetPivot({0, 0});
    auto c = r->GetWorldCorners();
    ExpectNear(c[0], {100, 50, 0});
    ExpectNear(c[1], {100, 70, 0});
    ExpectNear(c[2], {140, 70, 0});
    ExpectNear(c[3], {140, 50, 0});
    panel->SetLocalScale({2, 2, 1});
    ExpectNear(r->GetWorldCorners()[2], {180, 90, 0});
}

TEST(RectTransform, SettingThePivotKeepsTheAnchoredPosition) {
    World world;
    RectTransform* r = Rect("r", Panel());
    r->SetSizeDelta({40, 20});
    r->SetAnchoredPosition({10, 0});
    r->SetPivot({0, 1});
    ExpectNear(r->anchoredPosition(), {10, 0});
    ExpectNear(Vec2(r->localPosition()), {10, 0});
    ExpectNear(r->rect().min(), {0, -20});  // the rect moved instead
}

TEST(RectTransform, OffsetsSizesAndParentChanges) {
    World world;
    RectTransform* panel = Panel();
    RectTransform* r = Rect("r", panel);
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    r->SetOffsetMin({10, 20});
    r->SetOffsetMax({-30, -40});
    ExpectNear(r->offsetMin(), {10, 20});
    ExpectNear(r->offsetMax(), {-30, -40});
    ExpectNear(r->rect().size(), {160, 40});
    ExpectNear(r->GetWorldCorners()[0], {-90, -30, 0});

    // A stretched child follows its parent's size; a fixed one keeps its size.
    RectTransform* fixed = Rect("fixed", panel);
    fixed->SetSizeDelta({10, 10});
    fixed->SetAnchorMin({1, 1});
    fixed->SetAnchorMax({1, 1});
    panel->SetSizeDelta({400, 200});
    ExpectNear(r->rect().size(), {360, 140});
    ExpectNear(Vec2(fixed->localPosition()), {200, 100});
    ExpectNear(fixed->rect().size(), {10, 10});

    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
    EXPECT_NEAR(r->rect().width, 50, 1e-4f);
    EXPECT_NEAR(r->sizeDelta().x, -350, 1e-4f);

    // The 3D form keeps local z; a local position write updates the anchored one.
    fixed->SetAnchoredPosition3D({1, 2, 3});
    ExpectNear(fixed->localPosition(), {201, 102, 3});
    fixed->SetLocalPosition({200, 90, 3});
    ExpectNear(fixed->anchoredPosition(), {0, -10});
    EXPECT_NEAR(fixed->anchoredPosition3D().z, 3, 1e-4f);
}

TEST(RectTransform, ReparentingKeepsTheWorldPlaceAndCopiesKeepTheirLayout) {
    World world;
    RectTransform* b = Rect("b");
    b->SetSizeDelta({50, 50});
    b->SetPosition({30, 20, 0});
    RectTransform* r = Rect("r");
    r->SetPosition({40, 30, 0});
    r->SetParent(b, true);
    ExpectNear(r->position(), {40, 30, 0});
    ExpectNear(r->anchoredPosition(), {10, 10});

    GameObject* copy = world.Instantiate(b->gameObject());
    auto* rc = dynamic_cast<RectTransform*>(copy->transform()->GetChild(0));
    ASSERT_NE(rc, nullptr);
    ExpectNear(rc->anchoredPosition(), {10, 10});
    ExpectNear(rc->rect().size(), {100, 100});

    // Without keeping the world pose the anchored values stay and the rect
    // lays out in the new parent (here pivot bottom-left: its centre is at 100, 50).
    RectTransform* panel = Panel();
    panel->SetPivot({0, 0});
    RectTransform* centred = Rect("centred", panel);
    ExpectNear(centred->anchoredPosition(), {0, 0});
    ExpectNear(Vec2(centred->localPosition()), {100, 50});
    GameObject* item = world.Instantiate(r->gameObject(), panel);
    auto* placed = static_cast<RectTransform*>(item->transform());
    ExpectNear(placed->anchoredPosition(), {10, 10});
    ExpectNear(Vec2(placed->localPosition()), {110, 60});
}
