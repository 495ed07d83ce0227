// Transform helpers on small hand-built scenes: name searches, layers and
// the shadow marker, pose helpers, matrix and Euler geometry, the box
// collider copy, and tweens driven by the frame driver.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/scene/IgnoreShadow.h"
#include "core/scene/TransformUtils.h"
#include "engine/app/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"

using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using TU = Utils::TransformUtils;

namespace {

// Absolute tolerance per component, wide enough for float rounding in composed rotations and
// matrices at the magnitudes used here.
constexpr float kTol = 1e-4f;

// Gives each test its own world and an empty tween manager. The manager is shared by the whole
// process, so tweens left by one test would otherwise advance in the next. The destructor body
// runs before the world member is destroyed, so tweens are killed ahead of the world their targets
// were created in.
class TransformUtilsTest : public ::testing::Test {
protected:
    TransformUtilsTest() { engine::TweenManager::Default().KillAll(); }
    ~TransformUtilsTest() override { engine::TweenManager::Default().KillAll(); }

    // A child named `name` under `parent` (a new root when parent is null).
    Transform* Make(const std::string& name, Transform* parent = nullptr) {
        GameObject* go = world.CreateGameObject(name);
        if (parent) go->transform()->SetParent(parent, false);
        return go->transform();
    }

    engine::World world;
};

void ExpectVec(const Vec3& expected, const Vec3& actual) {
    EXPECT_NEAR(expected.x, actual.x, kTol);
    EXPECT_NEAR(expected.y, actual.y, kTol);
    EXPECT_NEAR(expected.z, actual.z, kTol);
}

// The tree is x with children A, B and x, where A and B each hold another x. Four objects share
// the name, so the returned pointer reveals the search order.
TEST_F(TransformUtilsTest, RecursiveFindSearchesEachSubtreeBeforeTheNextSibling) {
    Transform* root = Make("x");  // root itself is never tested
    Transform* a = Make("A", root);
    Transform* c = Make("x", a);
    Make("x", Make("B", root));
    Transform* b2 = Make("x", root);

    // Depth first, the x below A is met before B or the direct child x; a breadth-first search
    // would return b2 instead.
    EXPECT_EQ(c, TU::RecursiveFind(root, "x"));
    EXPECT_EQ(nullptr, TU::RecursiveFind(root, "X"));  // exact, case included
    EXPECT_EQ(nullptr, TU::RecursiveFind(nullptr, "x"));
    EXPECT_EQ(a, TU::RecursiveFind(root, "A"));
    (void)b2;

    // A child is tested before its own subtree.
    Transform* r2 = Make("r2");
    // The fuzzy search accepts a name that merely contains the text, so ax matches x and wins over
    // both the exact x below it and the later sibling.
    Transform* ax = Make("ax", r2);
    Make("x", ax);
    Make("x", r2);
    EXPECT_EQ(ax, TU::FuzzyRecursiveFind(r2, "x"));
    EXPECT_EQ(nullptr, TU::FuzzyRecursiveFind(r2, "y"));
    EXPECT_EQ(nullptr, TU::FuzzyRecursiveFind(nullptr, "x"));
}

TEST_F(TransformUtilsTest, ShadowLayersSkipMarkedAndEffectObjectsAndTheMarkSticks) {
    // The objects start on layer 5, which is neither of these, so each expected layer proves that
    // the call wrote it.
    constexpr int kShadow = 9, kDefault = 0;
    Transform* root = Make("body");
    Transform* arm = Make("arm", root);
    Transform* hand = Make("hand", arm);
    Transform* fire = Make("effect_fire", root);
    Transform* spark = Make("spark", fire);
    Transform* cloak = Make("cloak", root);
    // There are two ways to be kept off the shadow layer: cloak carries the marker beforehand,
    // while effect_fire has none and is recognised by its name.
    cloak->gameObject()->AddComponent<IgnoreShadow>();
    Transform* lining = Make("lining", cloak);
    for (Transform* t : {root, arm, hand, fire, spark, cloak, lining})
        t->gameObject()->SetLayer(5);

    TU::SetLayerExceptIgnoreShadow(root, kShadow, kDefault);

    struct Case {
        Transform* t;
        int layer;
        bool marked;
    };
    // An excluded object takes its whole subtree to the default layer, but only the top of that
    // subtree has the marker. That is why spark and lining are on kDefault and unmarked.
    for (const Case& c : std::vector<Case>{{root, kShadow, false},
                                           {arm, kShadow, false},
                                           {hand, kShadow, false},
                                           {fire, kDefault, true},
                                           {spark, kDefault, false},
                                           {cloak, kDefault, true},
                                           {lining, kDefault, false}}) {
        SCOPED_TRACE(c.t->name());
        EXPECT_EQ(c.layer, c.t->gameObject()->layer());
        EXPECT_EQ(c.marked, c.t->gameObject()->GetComponent<IgnoreShadow>() != nullptr);
    }

    // Renamed, the effect keeps its marker and stays off the shadow layer;
    // a second call adds no second marker.
    fire->SetName("flame");
    // With the name no longer matching, only the marker added by the first call can keep this
    // object excluded.
    TU::SetLayerExceptIgnoreShadow(root, kShadow, kDefault);
    EXPECT_EQ(kDefault, fire->gameObject()->layer());
    EXPECT_EQ(1u, fire->gameObject()->GetComponents<IgnoreShadow>().size());
    TU::SetLayerExceptIgnoreShadow(nullptr, kShadow, kDefault);  // nothing
}

TEST_F(TransformUtilsTest, LayerAndTagSettersCoverTheWholeSubtree) {
    Transform* root = Make("root");
    Transform* child = Make("child", root);
    Transform* grandchild = Make("grandchild", child);
    child->gameObject()->SetActive(false);  // inactive objects are included

    TU::SetLayer(root, 4);
    TU::SetTag(root, "Player");
    for (Transform* t : {root, child, grandchild}) {
        EXPECT_EQ(4, t->gameObject()->layer());
        EXPECT_EQ("Player", t->gameObject()->tag());
    }
    // SetLayerIf does nothing when the root is already on the layer.
    grandchild->gameObject()->SetLayer(1);
    // Only the root's layer is compared. The root is on 4, so the grandchild stays on 1 even
    // though it differs; with 6 the root differs and the whole subtree is set.
    TU::SetLayerIf(root, 4);
    EXPECT_EQ(1, grandchild->gameObject()->layer());
    TU::SetLayerIf(root, 6);
    EXPECT_EQ(6, grandchild->gameObject()->layer());
}

TEST_F(TransformUtilsTest, AncestryAndTraversedNames) {
    Transform* root = Make("Root");
    Transform* mid = Make("Mid", root);
    Transform* leaf = Make("Leaf", mid);
    Transform* other = Make("Other");

    // A transform counts as its own ancestor, whereas a null on either side gives false.
    EXPECT_TRUE(TU::IsAncestor(leaf, leaf));
    EXPECT_TRUE(TU::IsAncestor(root, leaf));
    EXPECT_FALSE(TU::IsAncestor(leaf, root));
    EXPECT_FALSE(TU::IsAncestor(other, leaf));
    EXPECT_FALSE(TU::IsAncestor(nullptr, leaf));
    EXPECT_FALSE(TU::IsAncestor(root, nullptr));

    // Names are joined from the root down to the given transform, and a root yields just its own
    // name.
    EXPECT_EQ("Root/Mid/Leaf", TU::DebugTraverseName(leaf));
    EXPECT_EQ("Other", TU::DebugTraverseName(other));
}

TEST_F(TransformUtilsTest, ChildrenActiveAndRenderersOfTheSubtree) {
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", root);
    Transform* deep = Make("deep", a);
    b->gameObject()->SetActive(false);
    auto* ra = a->gameObject()->AddComponent<engine::MeshRenderer>();
    auto* rb = b->gameObject()->AddComponent<engine::MeshRenderer>();
    // A different renderer type one level deeper shows that the call covers more than mesh
    // renderers and more than direct children.
    auto* rd = deep->gameObject()->AddComponent<engine::TrailRenderer>();

    TU::SetRenderEnabledRecursively(root, false);
    EXPECT_FALSE(ra->enabled());
    EXPECT_FALSE(rb->enabled());  // on an inactive object too
    EXPECT_FALSE(rd->enabled());

    TU::SetChildrenActive(root, true);
    EXPECT_TRUE(b->gameObject()->activeSelf());
    TU::SetChildrenActive(root, false);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    // activeSelf reads the object's own flag, which stays true here although its parent a has been
    // switched off.
    EXPECT_TRUE(deep->gameObject()->activeSelf());  // only direct children
    TU::SetChildrenActive(nullptr, true);           // nothing
}

TEST_F(TransformUtilsTest, PoseSettersAndGettersUseFloats) {
    Transform* parent = Make("parent");
    parent->SetPosition(Vec3(10, 0, 0));
    Transform* t = Make("t", parent);

    // This is a world position, so under a parent at x = 10 the local x becomes 1 - 10 = -9. The
    // local setter below goes the other way: 1 + 10 = 11.
    TU::SetPosition(t, 1, 2, 3);
    float x, y, z;
    TU::GetLocalPosition(t, x, y, z);
    ExpectVec(Vec3(-9, 2, 3), Vec3(x, y, z));
    TU::SetLocalPosition(t, 1, 0, 0);
    TU::GetPosition(t, x, y, z);
    ExpectVec(Vec3(11, 0, 0), Vec3(x, y, z));

    TU::SetLocalEulerAngles(t, 0, 90, 0);
    // The parent is not rotated, so the world angles equal the local ones just set.
    TU::GetEulerAngles(t, x, y, z);
    ExpectVec(Vec3(0, 90, 0), Vec3(x, y, z));

    const Quat q = engine::Euler(30, 40, 50);
    TU::SetRotation(t, q.x, q.y, q.z, q.w);
    float qx, qy, qz, qw;
    TU::GetRotation(t, qx, qy, qz, qw);
    // The helpers pass quaternion components as x, y, z, w, but the Quat constructor takes w
    // first. Mixing up the two orders compiles and gives a wrong rotation.
    EXPECT_TRUE(engine::NearlyEqual(q, Quat(qw, qx, qy, qz)));

    // Lerp of the two rotations, f clamped to 0..1.
    TU::SetRotationByLerp(t, Quat(1, 0, 0, 0), engine::Euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(45.0f, t->eulerAngles().y, 1e-3f);
    // A factor of 3 is clamped to 1, so the result stops at 90 degrees instead of extrapolating.
    TU::SetRotationByLerp(t, Quat(1, 0, 0, 0), engine::Euler(0, 90, 0), 3.0f);
    EXPECT_NEAR(90.0f, t->eulerAngles().y, 1e-3f);

    TU::SetLocalScale(t, 2, 3, 4);
    ExpectVec(Vec3(2, 3, 4), t->localScale());
}

TEST_F(TransformUtilsTest, LookRotationNeedsAHorizontalComponent) {
    Transform* t = Make("t");
    const Quat before = engine::Euler(0, 30, 0);
    t->SetRotation(before);

    // Only x and z count toward the limit: 0.05 squared is 0.0025, and the large y does not help.
    // Below the limit the old rotation is kept, as an almost vertical direction gives no reliable
    // yaw.
    TU::SetLookRotation(t, 0, 1, 0.05f);  // 0.0025 is not above 0.01
    EXPECT_TRUE(engine::NearlyEqual(before, t->rotation()));
    TU::SetLookRotation(t, 0, 0, 0);
    EXPECT_TRUE(engine::NearlyEqual(before, t->rotation()));

    TU::SetLookRotation(t, 1, 0, 0);
    ExpectVec(Vec3(1, 0, 0), t->forward());

    float qx, qy, qz, qw;
    TU::GetLookRotationByXz(-1, 0, qx, qy, qz, qw);
    // Turning +Z by the returned quaternion recovers the requested direction, which checks the
    // result without fixing the sign of its components.
    ExpectVec(Vec3(-1, 0, 0), Quat(qw, qx, qy, qz) * Vec3(0, 0, 1));

    // The transform is at the origin, so looking at z = -5 means facing -Z.
    TU::LookAt(t, 0, 0, -5);
    ExpectVec(Vec3(0, 0, -1), t->forward());

    // Rotations about own and world axes.
    t->SetRotation(engine::Euler(0, 90, 0));
    TU::DoRotationSelf(t, 90, 0, 0);  // pitch about the own X (world -Z): forward to -Y
    ExpectVec(Vec3(0, -1, 0), t->forward());
    // The start rotation is set again because the previous step pitched the transform. A world yaw
    // of 90 on top of 90 makes 180, which faces -Z.
    t->SetRotation(engine::Euler(0, 90, 0));
    TU::DoRotationWorld(t, 0, 90, 0);
    ExpectVec(Vec3(0, 0, -1), t->forward());
    TU::DoRotationSelf(nullptr, 1, 2, 3);  // nothing
    TU::DoRotationWorld(nullptr, 1, 2, 3);
}

// Two contracts are kept apart: these setters, getters and tweens throw on a null transform, while
// SetPositionByTransformPoint silently returns when either of its transforms is null.
TEST_F(TransformUtilsTest, MissingTransformsAreCallerErrorsUnlessNoted) {
    float x, y, z;
    EXPECT_THROW(TU::SetPosition(nullptr, 0, 0, 0), std::invalid_argument);
    EXPECT_THROW(TU::GetPosition(nullptr, x, y, z), std::invalid_argument);
    EXPECT_THROW(TU::ResetTransform(nullptr, nullptr), std::invalid_argument);
    EXPECT_THROW(TU::DOMove(nullptr, Vec3(0), 1, nullptr), std::invalid_argument);
    try {
        TU::SetLocalScale(nullptr, 1, 1, 1);
        FAIL();
    } catch (const std::invalid_argument& e) {
        // The message names the helper that was called, so a script error can be traced to its
        // call. Changing the wording breaks this check.
        EXPECT_STREQ("TransformUtils.SetLocalScale: the transform is missing", e.what());
    }
    Transform* t = Make("t");
    TU::SetPositionByTransformPoint(t, nullptr, 1, 1, 1);  // nothing
    TU::SetPositionByTransformPoint(nullptr, t, 1, 1, 1);
    // The position is still the origin, so neither call with a null argument moved t.
    ExpectVec(Vec3(0), t->position());
}

TEST_F(TransformUtilsTest, ResetAndOffsetHelpers) {
    Transform* parent = Make("parent");
    // An offset and scaled parent tells a local reset from a kept world pose. If the world pose
    // were kept, t would get local position (-2, 1, 1.5) and scale 1.5 instead of zero and one.
    parent->SetPosition(Vec3(5, 0, 0));
    parent->SetLocalScale(Vec3(2));
    Transform* t = Make("t");
    t->SetPosition(Vec3(1, 2, 3));
    t->SetLocalScale(Vec3(3));
    t->SetRotation(engine::Euler(10, 20, 30));

    TU::ResetTransform(t, parent);
    EXPECT_EQ(parent, t->parent());
    ExpectVec(Vec3(0), t->localPosition());
    ExpectVec(Vec3(1), t->localScale());
    EXPECT_TRUE(engine::NearlyEqual(Quat(1, 0, 0, 0), t->localRotation()));

    t->SetLocalPosition(Vec3(1, 1, 1));
    t->SetLocalRotation(engine::Euler(0, 45, 0));
    TU::ResetTransformPosRot(t);
    ExpectVec(Vec3(0), t->localPosition());
    EXPECT_TRUE(engine::NearlyEqual(Quat(1, 0, 0, 0), t->localRotation()));

    // A plain offset from the base, its rotation ignored.
    Transform* base = Make("base");
    base->SetPosition(Vec3(1, 2, 3));
    base->SetRotation(engine::Euler(0, 90, 0));
    // If the base's yaw of 90 were applied, the offset (0, 0, 1) would turn into +X and give (2,
    // 2, 3). The expected (1, 2, 4) is the plain sum.
    TU::SetPositionByTransformPoint(t, base, 0, 0, 1);
    ExpectVec(Vec3(1, 2, 4), t->position());

    // Map view: z angle = y - the bound object's yaw.
    TU::SetMapViewLocalEulerAngles(t, base, 100);
    // The base has a yaw of 90, so the z angle is 100 - 90 = 10.
    ExpectVec(Vec3(0, 0, 10), t->localEulerAngles());
}

TEST_F(TransformUtilsTest, RectHelpersResetOffsetsAndReadCorners) {
    GameObject* canvas = engine::RectTransform::CreateObject("canvas");
    // The cast relies on CreateObject giving the object a RectTransform in place of a plain
    // Transform.
    auto* parentRect = static_cast<engine::RectTransform*>(canvas->transform());
    parentRect->SetSizeDelta(engine::Vec2(200, 100));
    GameObject* panel = engine::RectTransform::CreateObject("panel");
    auto* rt = static_cast<engine::RectTransform*>(panel->transform());
    // The anchors span the whole parent, so the offsets are insets from its edges. With 5 on each
    // side the width would be 190; the reset clears them and gives the full 200.
    rt->SetAnchorMin(engine::Vec2(0));
    rt->SetAnchorMax(engine::Vec2(1));
    rt->SetOffsetMin(engine::Vec2(5, 5));
    rt->SetOffsetMax(engine::Vec2(-5, -5));

    TU::ResetRectTransform(rt, parentRect);
    EXPECT_EQ(parentRect, rt->parent());
    EXPECT_EQ(engine::Vec2(0), rt->offsetMin());
    EXPECT_EQ(engine::Vec2(0), rt->offsetMax());
    EXPECT_FLOAT_EQ(200.0f, rt->rect().width);  // stretched over the parent

    TU::SetAnchoredPosition(rt, 7, 8);
    float ax, ay;
    TU::GetAnchoredPosition(rt, ax, ay);
    EXPECT_FLOAT_EQ(7.0f, ax);
    EXPECT_FLOAT_EQ(8.0f, ay);

    // Moving back to zero centres the rect on the origin, so a 200 by 100 rect has corners at plus
    // or minus 100 and 50.
    TU::SetAnchoredPosition(rt, 0, 0);
    const auto corners = TU::GetWorldCorners(rt);
    ASSERT_EQ(4u, corners.size());
    ExpectVec(Vec3(-100, -50, 0), corners[0]);  // bottom left
    ExpectVec(Vec3(-100, 50, 0), corners[1]);   // top left
    ExpectVec(Vec3(100, 50, 0), corners[2]);    // top right
    ExpectVec(Vec3(100, -50, 0), corners[3]);   // bottom right
    float c[8];
    // The same corners in the same order, written as x, y pairs with z left out.
    TU::GetWorldCorners2(rt, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    const float expected[8] = {-100, -50, -100, 50, 100, 50, 100, -50};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(expected[i], c[i], kTol) << i;
}

TEST_F(TransformUtilsTest, UIRangeProjectsTheRectThroughTheCamera) {
    const int w0 = engine::Screen::width, h0 = engine::Screen::height;
    // The screen size is static and shared with other tests. The destructor puts it back however
    // the test ends, including by an exception.
    struct Restore {
        int w, h;
        ~Restore() { engine::Screen::width = w, engine::Screen::height = h; }
    } restore{w0, h0};
    engine::Screen::width = 800;
    engine::Screen::height = 600;
    GameObject* camObject = world.CreateGameObject("UICamera");
    auto* camera = camObject->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    // The orthographic size is half the view height, so 300 shows 600 units on 600 pixels.
    camera->SetOrthographicSize(300);  // one world unit per pixel
    camObject->transform()->SetPosition(Vec3(0, 0, -10));

    GameObject* panel = engine::RectTransform::CreateObject("panel");
    auto* rt = static_cast<engine::RectTransform*>(panel->transform());
    rt->SetSizeDelta(engine::Vec2(100, 50));
    // The camera looks at the origin, which lands on the screen centre (400, 300). The 100 by 50
    // rect centred at (20, 10) therefore covers x 370 to 470 and y 285 to 335, with y growing
    // upwards.
    rt->SetPosition(Vec3(20, 10, 0));

    float left, right, up, down;
    TU::GetUIRange(rt, camera, left, right, up, down);
    EXPECT_NEAR(400 + 20 - 50, left, 1e-2f);
    EXPECT_NEAR(400 + 20 + 50, right, 1e-2f);
    EXPECT_NEAR(300 + 10 - 25, down, 1e-2f);
    EXPECT_NEAR(300 + 10 + 25, up, 1e-2f);
    EXPECT_THROW(TU::GetUIRange(rt, nullptr, left, right, up, down), std::invalid_argument);
}

TEST_F(TransformUtilsTest, EulerAndMatrixGeometry) {
    float ox, oy, oz;
    // Each case turns a single axis by 90 degrees, so a wrong sign or axis shows up directly in
    // the result.
    TU::TransformXz(0, 1, 90, ox, oz);  // +Z turned by yaw 90 is +X
    EXPECT_NEAR(1.0f, ox, kTol);
    EXPECT_NEAR(0.0f, oz, kTol);
    TU::TransformByEulerAngle(0, 0, 1, 90, 0, 0, ox, oy, oz);  // positive pitch looks down
    ExpectVec(Vec3(0, -1, 0), Vec3(ox, oy, oz));
    TU::TransformByEulerAngle(1, 0, 0, 0, 0, 90, ox, oy, oz);  // roll sends +X to +Y
    ExpectVec(Vec3(0, 1, 0), Vec3(ox, oy, oz));

    Vec3 afterPos, afterEuler;
    // The offset is turned by the original angles only: (0, 0, 2) under yaw 90 becomes (2, 0, 0),
    // added to (1, 0, 0). Including the extra 45 degrees would give about (2.41, 0, -1.41). The
    // angles themselves add up to 135.
    TU::GetAfterOffsetEulerAndPos(Vec3(1, 0, 0), Vec3(0, 90, 0), Vec3(0, 45, 0), Vec3(0, 0, 2), afterPos,
                                  afterEuler);
    ExpectVec(Vec3(3, 0, 0), afterPos);
    ExpectVec(Vec3(0, 135, 0), afterEuler);

    const Quat rot = engine::Euler(20, 30, 40);
    // Scale is applied first, then rotation, then translation. In this order the lengths of the
    // first three columns are the scale and the last column is the position, so the parts can be
    // separated again.
    const engine::Mat4 m = glm::translate(engine::Mat4(1.0f), Vec3(4, 5, 6)) * glm::mat4_cast(rot) *
                           glm::scale(engine::Mat4(1.0f), Vec3(2, 3, 4));
    ExpectVec(Vec3(2, 3, 4), TU::ExtractScale(m));
    ExpectVec(Vec3(4, 5, 6), TU::ExtractPosition(m));
    // A quaternion and its negation are the same rotation, and extraction from a matrix may return
    // either.
    EXPECT_TRUE(engine::NearlyEqual(rot, TU::ExtractRotation(m)) ||
                engine::NearlyEqual(-rot, TU::ExtractRotation(m)));

    Transform* t = Make("t");
    t->SetLocalScale(Vec3(9));
    // With true the transform keeps its own scale of 9 and takes only position and rotation; the
    // call with false below also takes the matrix scale.
    TU::SetTransformFromMatrix(t, m, true);
    ExpectVec(Vec3(9), t->localScale());
    ExpectVec(Vec3(4, 5, 6), t->position());
    ExpectVec(rot * Vec3(0, 0, 1), t->forward());
    TU::SetTransformFromMatrix(t, m, false);
    ExpectVec(Vec3(2, 3, 4), t->localScale());
}

TEST_F(TransformUtilsTest, CopyTransformCopiesNamePoseAndABoxColliderAsTrigger) {
    Transform* parent = Make("parent");
    // The distant parent separates local from world values: copying the world position would give
    // x = 101 instead of 1.
    parent->SetPosition(Vec3(100, 0, 0));
    Transform* oldT = Make("door", parent);
    oldT->SetLocalPosition(Vec3(1, 2, 3));
    oldT->SetLocalScale(Vec3(2, 2, 2));
    oldT->SetLocalRotation(engine::Euler(0, 45, 0));
    auto* box = oldT->gameObject()->AddComponent<engine::BoxCollider>();
    box->SetCenter(Vec3(0, 1, 0));
    box->SetSize(Vec3(3, 2, 1));

    Transform* newT = Make("copy");
    TU::CopyTransform(newT, oldT);
    EXPECT_EQ("door", newT->name());
    ExpectVec(Vec3(1, 2, 3), newT->localPosition());  // local values, not world
    ExpectVec(Vec3(2), newT->localScale());
    EXPECT_TRUE(engine::NearlyEqual(oldT->localRotation(), newT->localRotation()));
    auto* copy = newT->gameObject()->GetComponent<engine::BoxCollider>();
    ASSERT_NE(nullptr, copy);
    ExpectVec(Vec3(0, 1, 0), copy->center());
    ExpectVec(Vec3(3, 2, 1), copy->size());
    // The test does not mark the source collider as a trigger; the copy is expected to be one
    // regardless.
    EXPECT_TRUE(copy->isTrigger());

    Transform* plain = Make("plain");
    Transform* target = Make("target");
    TU::CopyTransform(target, plain);
    // A source without a box collider must not leave one on the target.
    EXPECT_EQ(nullptr, target->gameObject()->GetComponent<engine::BoxCollider>());
}

TEST_F(TransformUtilsTest, DOMoveEasesInQuadraticallyUnderTheFrameDriver) {
    Transform* t = Make("mover");
    int calls = 0;
    TU::DOMove(t, Vec3(8, 0, -4), 1.0f, [&] { ++calls; });

    world.Tick(0.5f);  // half the time, a quarter of the way
    ExpectVec(Vec3(2, 0, -1), t->position());
    EXPECT_EQ(0, calls);
    world.Tick(0.25f);
    ExpectVec(Vec3(8 * 0.5625f, 0, -4 * 0.5625f), t->position());
    world.Tick(0.25f);
    ExpectVec(Vec3(8, 0, -4), t->position());
    EXPECT_EQ(1, calls);
    // Ticking past the end shows that the callback fires once and not on later frames.
    world.Tick(0.5f);
    EXPECT_EQ(1, calls);
}

TEST_F(TransformUtilsTest, PausedMovesWaitAndDestroyedTargetsEndWithoutTheCallback) {
    Transform* t = Make("mover");
    int calls = 0;
    TU::DOMove(t, Vec3(4, 0, 0), 1.0f, [&] { ++calls; });
    world.Tick(0.5f);
    // The pause comes at half time, where x = 4 * 0.25 = 1. The next half second must not count,
    // and the tween must stay registered so that DOPlay can finish the remaining half.
    TU::DOPause(t);
    world.Tick(0.5f);
    ExpectVec(Vec3(1, 0, 0), t->position());
    EXPECT_TRUE(engine::TweenManager::Default().IsTweening(t));
    TU::DOPlay(t);
    world.Tick(0.5f);
    ExpectVec(Vec3(4, 0, 0), t->position());
    EXPECT_EQ(1, calls);

    Transform* doomed = Make("doomed");
    int doomedCalls = 0;
    TU::DOMove(doomed, Vec3(1, 0, 0), 1.0f, [&] { ++doomedCalls; });
    world.Tick(0.25f);
    // Destruction is deferred to the end of a frame, so the tween still exists when this call
    // returns. The last tick runs past the tween's full duration to show that it was dropped and
    // not completed.
    engine::Object::Destroy(doomed->gameObject());
    world.Tick(0.25f);  // destroyed at the end of this frame
    world.Tick(1.0f);
    EXPECT_EQ(0, doomedCalls);
    EXPECT_EQ(0, engine::TweenManager::Default().ActiveCount());
}

TEST_F(TransformUtilsTest, DOPathTravelsAtItsSpeedFacingAlongThePathOnTheYawOnly) {
    Transform* t = Make("walker");
    // The starting yaw of 0 differs from the path's heading of 90, so the yaw check fails unless
    // the walker is actually turned.
    t->SetRotation(engine::Euler(10, 0, 5));  // pitch and roll are kept
    int calls = 0;
    // Straight along +X from the current position: 4 units at 2 units per second.
    TU::DOPath(t, {Vec3(2, 0, 0), Vec3(4, 0, 0)}, 2.0f, [&] { ++calls; });

    world.Tick(1.0f);
    // The speed is constant: after one of two seconds the walker is halfway, at x = 2. The
    // quadratic easing of DOMove would put it at x = 1.
    EXPECT_NEAR(2.0f, t->position().x, 0.05f);
    const Vec3 euler = t->eulerAngles();
    EXPECT_NEAR(10.0f, euler.x, 1e-2f);
    EXPECT_NEAR(90.0f, euler.y, 1e-2f);
    EXPECT_NEAR(5.0f, euler.z, 1e-2f);
    EXPECT_EQ(0, calls);
    world.Tick(1.0f);
    ExpectVec(Vec3(4, 0, 0), t->position());
    EXPECT_EQ(1, calls);
}

}  // namespace
