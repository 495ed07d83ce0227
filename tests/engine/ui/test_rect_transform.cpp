// RectTransform: anchored placement in the parent rect, sizes, offsets and
// world corners.

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/graphics/Text.h"
#include "engine/log/Log.h"
#include "tests/support/VecNear.h"

using namespace engine;

namespace {

constexpr testsupport::VecNear ExpectNear{1e-4f};

RectTransform* NewRect(const char* name, Transform* parent = nullptr) {
    return static_cast<RectTransform*>(RectTransform::CreateObject(name, parent)->transform());
}

// A 200 x 100 panel with its pivot in the middle, at the world origin.
RectTransform* Panel() {
    RectTransform* p = NewRect("panel");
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
        RectTransform* r = NewRect("r", Panel());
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
    RectTransform* r = NewRect("r", panel);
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
    RectTransform* r = NewRect("r", Panel());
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
    RectTransform* r = NewRect("r", panel);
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
    RectTransform* fixed = NewRect("fixed", panel);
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
    RectTransform* b = NewRect("b");
    b->SetSizeDelta({50, 50});
    b->SetPosition({30, 20, 0});
    RectTransform* r = NewRect("r");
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
    RectTransform* centred = NewRect("centred", panel);
    ExpectNear(centred->anchoredPosition(), {0, 0});
    ExpectNear(Vec2(centred->localPosition()), {100, 50});
    GameObject* item = world.Instantiate(r->gameObject(), panel);
    auto* placed = static_cast<RectTransform*>(item->transform());
    ExpectNear(placed->anchoredPosition(), {10, 10});
    ExpectNear(Vec2(placed->localPosition()), {110, 60});
}

TEST(RectTransform, AddingOneToAnObjectReplacesItsTransformInPlace) {
    World world;
    RectTransform* panel = Panel();  // 200 x 100, centred at the origin
    panel->SetPivot({0, 0});
    GameObject* before = world.CreateGameObject("before");
    before->transform()->SetParent(panel, false);
    GameObject* go = world.CreateGameObject("plain");
    go->transform()->SetParent(panel, false);
    go->transform()->SetLocalPosition({130, 70, 2});
    go->transform()->SetLocalEulerAngles({0, 0, 30});
    go->transform()->SetLocalScale({2, 2, 2});
    GameObject* after = world.CreateGameObject("after");
    after->transform()->SetParent(panel, false);
    GameObject* child = world.CreateGameObject("child");
    child->transform()->SetParent(go->transform(), false);
    child->transform()->SetLocalPosition({1, 0, 0});
    GameObject* rectChild = RectTransform::CreateObject("rectChild", go->transform());
    auto* text = go->AddComponent<Text>();
    auto* canvas = panel->gameObject()->AddComponent<Canvas>();
    EXPECT_EQ(text->canvas(), canvas);  // found through the plain transform, and cached
    const Ref<Transform> old(go->transform());
    const Vec3 childWorld = child->transform()->position();

    auto* rect = static_cast<RectTransform*>(go->AddComponent("RectTransform"));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(go->transform(), rect);
    EXPECT_TRUE(old.IsMissing());  // the old transform is a destroyed object
    // Parent and place among the siblings, children, pose and components kept.
    EXPECT_EQ(rect->parent(), panel);
    EXPECT_EQ(panel->GetChild(1), rect);
    EXPECT_EQ(rect->GetSiblingIndex(), 1);
    ASSERT_EQ(rect->childCount(), 2);
    EXPECT_EQ(child->transform()->parent(), rect);
    EXPECT_EQ(rectChild->transform()->parent(), rect);
    ExpectNear(rect->localPosition(), {130, 70, 2});
    ExpectNear(rect->localEulerAngles(), {0, 0, 30});
    ExpectNear(rect->localScale(), {2, 2, 2});
    ExpectNear(child->transform()->position(), childWorld);
    EXPECT_EQ(text->transform(), rect);
    EXPECT_EQ(go->GetComponent<Text>(), text);
    EXPECT_EQ(text->canvas(), canvas);
    // The rect takes its anchored place from the kept position: the
    // default anchors sit at the parent's centre (100, 50).
    ExpectNear(rect->anchoredPosition(), {30, 20});
    EXPECT_EQ(GameObject::Find("panel/plain/child"), child);

    // A root is replaced among the scene's roots; a second one is refused.
    GameObject* root = world.CreateGameObject("root");
    Transform* rootRect = static_cast<Transform*>(root->AddComponent("RectTransform"));
    ASSERT_NE(rootRect, nullptr);
    EXPECT_EQ(GameObject::Find("/root"), root);
    EXPECT_EQ(rootRect->parent(), nullptr);
    LogCapture log;
    EXPECT_EQ(root->AddComponent("RectTransform"), nullptr);
    EXPECT_TRUE(log.Contains("already has a RectTransform"));
    EXPECT_EQ(root->AddComponent("Transform"), nullptr);
    Object::DestroyImmediate(panel->gameObject());
    EXPECT_TRUE(GameObject::Find("child") == nullptr);
}

TEST(RectTransformUtility, ScreenPointsInRects) {
    World world;
    // A 200 x 100 panel centred at (400, 300), scaled by 2: it covers
    // screen (200..600, 200..400).
    RectTransform* panel = Panel();
    panel->SetLocalPosition({400, 300, 0});
    panel->SetLocalScale({2, 2, 1});

    // An orthographic camera that sees world x, y as screen pixels.
    auto* camera = GameObject::Create("cam")->AddComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(Screen::height / 2.0f);
    camera->transform()->SetPosition({Screen::width / 2.0f, Screen::height / 2.0f, -10});

    struct Case {
        Vec2 screen;
        Vec2 local;   // expected local point
        bool inside;  // in the rect
    };
    const Case cases[] = {
        {{400, 300}, {0, 0}, true},
        {{200, 200}, {-100, -50}, true},  // the bottom-left corner belongs to the rect
        {{600, 300}, {100, 0}, false},    // the right edge does not
        {{500, 250}, {50, -25}, true},
        {{100, 300}, {-150, 0}, false},
    };
    for (const Camera* cam : {static_cast<const Camera*>(nullptr), static_cast<const Camera*>(camera)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(cam ? "camera" : "overlay");
            Vec2 local;
            ASSERT_TRUE(
                RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, c.screen, cam, local));
            ExpectNear(local, c.local);
            EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(panel, c.screen, cam), c.inside);
        }
        ExpectNear(RectTransformUtility::WorldToScreenPoint(cam, {250, 120, 0}), Vec2(250, 120));
    }

    // A rect seen edge-on has no point under the pointer.
    panel->SetLocalRotation(Euler(0, 90, 0));
    Vec2 local;
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, {400, 300}, nullptr, local));
}
