// Transform hierarchy and pose: world/local round trips, re-parenting,
// point and direction conversions, LookAt, path lookups and the deep-child
// searches used by scripts.

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/VecNear.h"

using namespace engine;

namespace {

// The fixed tolerance suits positions and directions; a third argument replaces it for one call,
// as the Euler angle checks do with 1e-3.
constexpr testsupport::VecNear ExpectNear{1e-4f};

// Same rotation (q and -q are the same).
void ExpectSameRotation(const Quat& a, const Quat& b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so the
    // tolerance of 1e-4 accepts rotations up to about 1.6 degrees apart. Taking the absolute value
    // folds the two signs together.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-4f);
}

// Create takes no world argument, so each test constructs its World before the first Node call.
Transform* Node(const char* name, Transform* parent = nullptr) {
    Transform* t = GameObject::Create(name)->transform();
    // Passing false keeps the local values, so the new node takes its place relative to the parent
    // instead of holding its world pose.
    if (parent) t->SetParent(parent, false);
    return t;
}

std::vector<std::string> Names(const std::vector<Transform*>& ts) {
    std::vector<std::string> out;
    for (auto* t : ts)
        out.push_back(t->name());
    return out;
}

}  // namespace

TEST(Transform, WorldAndLocalPoseRoundTrip) {
    World world;
    Transform* parent = Node("P");
    parent->SetLocalPosition({1, 2, 3});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Transform* child = Node("C", parent);
    child->SetLocalPosition({0, 0, 1});

    // Yaw +90 turns +Z into +X; the parent's scale doubles the offset.
    ExpectNear(child->position(), {3, 2, 3});
    ExpectNear(child->forward(), {1, 0, 0});
    ExpectNear(child->lossyScale(), {2, 2, 2});

    // The setter has to undo the parent's pose: (1, 2, 7) minus (1, 2, 3) is (0, 0, 4), the
    // inverse yaw turns that into (-4, 0, 0), and dividing by the scale of 2 gives (-2, 0, 0).
    child->SetPosition({1, 2, 7});
    ExpectNear(child->localPosition(), {-2, 0, 0});
    ExpectNear(child->position(), {1, 2, 7});

    Quat q = Euler(30, 45, 10);
    child->SetRotation(q);
    ExpectSameRotation(child->rotation(), q);
    // Yaw is the outermost rotation, so the parent's 90 comes straight off it: 45 - 90 = -45,
    // reported as 315. Pitch and roll stay as they were.
    ExpectNear(child->localEulerAngles(), {30, 315, 10}, 1e-3f);
    ExpectNear(child->eulerAngles(), {30, 45, 10}, 1e-3f);

    // Moving the parent moves the cached child pose.
    parent->SetPosition({0, 0, 0});
    // The local offset (-2, 0, 0) is doubled to (-4, 0, 0), and the parent's yaw turns -X into +Z.
    // The child's position was read before the move, so a stale cached value would fail here.
    ExpectNear(child->position(), {0, 0, 4});
}

TEST(Transform, SetParentKeepsWorldPoseOrLocalValues) {
    World world;
    Transform* parent = Node("P");
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 180, 0});
    parent->SetLocalScale({1, 2, 1});
    Transform* a = Node("A");
    a->SetPosition({10, 0, 5});
    a->SetEulerAngles({0, 90, 0});
    a->SetLocalScale({2, 2, 2});

    a->SetParent(parent, true);
    ExpectNear(a->position(), {10, 0, 5});
    ExpectSameRotation(a->rotation(), Euler(0, 90, 0));
    // The world offset from the parent is (0, 0, 5), and undoing its half turn flips the sign of
    // Z.
    ExpectNear(a->localPosition(), {0, 0, -5});
    ExpectNear(a->lossyScale(), {2, 2, 2});
    // Keeping the world scale means dividing by the parent's (1, 2, 1). The yaw leaves the Y axis
    // in place, so only Y changes, from 2 to 1.
    ExpectNear(a->localScale(), {2, 1, 2});

    Transform* b = Node("B");
    b->SetLocalPosition({0, 0, 1});
    b->SetParent(parent, false);
    ExpectNear(b->localPosition(), {0, 0, 1});
    // With the local values kept, the world position is what changes: the half turn makes (0, 0,
    // 1) into (0, 0, -1), and the parent adds 10 on X.
    ExpectNear(b->position(), {10, 0, -1});

    // Back to the root keeps the world pose.
    b->SetParent(nullptr);
    ExpectNear(b->position(), {10, 0, -1});
    EXPECT_EQ(b->parent(), nullptr);

    // A cycle is refused.
    LogCapture capture;
    // The node a is already a child of parent, so this would close a loop. The call must leave the
    // hierarchy as it was and log exactly one error.
    parent->SetParent(a);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(capture.Texts(LogType::Error).size(), 1u);
}

TEST(Transform, PointAndDirectionConversions) {
    World world;
    Transform* t = Node("T");
    t->SetPosition({1, 0, 0});
    t->SetEulerAngles({0, 90, 0});
    t->SetLocalScale({2, 2, 2});
    // Points take scale, rotation and then translation: (0, 0, 1) becomes (0, 0, 2), then (2, 0,
    // 0), then (3, 0, 0).
    ExpectNear(t->TransformPoint({0, 0, 1}), {3, 0, 0});
    ExpectNear(t->InverseTransformPoint({3, 0, 0}), {0, 0, 1});
    ExpectNear(t->TransformDirection({0, 0, 1}), {1, 0, 0});  // no scale
    ExpectNear(t->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    // Vectors sit between points and directions: they are scaled and rotated but not translated.
    ExpectNear(t->TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(t->right(), {0, 0, -1});
    ExpectNear(t->up(), {0, 1, 0});
}

TEST(Transform, RotateTranslateAndLookAt) {
    World world;
    Transform* parent = Node("P");
    parent->SetEulerAngles({0, 90, 0});
    Transform* t = Node("T", parent);

    t->Rotate(Vec3(0, 90, 0));  // Self: yaw relative to itself
    ExpectNear(t->forward(), {0, 0, -1});
    // The node now has a world yaw of 180, so its own right axis is -X. The same pitch about that
    // axis would point it down instead of up, which tells the two spaces apart.
    t->Rotate(Vec3(1, 0, 0), 90, Space::World);  // pitch about world X
    ExpectNear(t->forward(), {0, 1, 0});

    // This sets the world rotation to identity (w comes first), cancelling the parent's yaw, so
    // forward is world +Z for the next move.
    t->SetRotation(Quat(1, 0, 0, 0));
    t->Translate({0, 0, 2});  // Self: along its forward (+Z)
    ExpectNear(t->position(), {0, 0, 2});
    t->SetEulerAngles({0, 90, 0});
    t->Translate({0, 0, 1});
    ExpectNear(t->position(), {1, 0, 2});
    t->Translate({0, 0, 1}, Space::World);
    ExpectNear(t->position(), {1, 0, 3});

    t->LookAt(Vec3(1, 0, 10));
    ExpectNear(t->forward(), {0, 0, 1});
    ExpectNear(t->up(), {0, 1, 0});
    // The target is directly above (1, 0, 3), so the view direction is parallel to the usual up
    // vector and their cross product gives no right axis.
    t->LookAt(Vec3(1, 5, 3));  // straight up: still a valid rotation
    ExpectNear(t->forward(), {0, 1, 0});
    Quat before = t->rotation();
    t->LookAt(t->position());  // no direction: unchanged
    ExpectSameRotation(t->rotation(), before);
}

TEST(Transform, ChildrenFindAndSiblingOrder) {
    World world;
    Transform* root = Node("Root");
    Transform* a = Node("a", root);
    Transform* b = Node("b", a);
    Node("c", b);
    Transform* hidden = Node("hidden", root);
    hidden->gameObject()->SetActive(false);
    Node("x", hidden);

    EXPECT_EQ(root->Find("a/b/c"), b->GetChild(0));
    EXPECT_EQ(root->Find("a"), a);
    // The path is matched by name at each level, and an inactive node neither hides itself nor its
    // children.
    EXPECT_EQ(root->Find("hidden/x"), hidden->GetChild(0));  // inactive children count
    EXPECT_EQ(root->Find("b"), nullptr);                     // direct children only
    EXPECT_EQ(root->Find("a//b"), nullptr);
    EXPECT_EQ(root->Find(""), nullptr);
    EXPECT_EQ(b->GetChild(0)->root(), root);
    EXPECT_TRUE(b->IsChildOf(root));

    LogCapture capture;
    // An index out of range gives null and logs one error instead of failing hard.
    EXPECT_EQ(root->GetChild(5), nullptr);
    EXPECT_EQ(capture.Texts(LogType::Error).size(), 1u);

    Transform* d = Node("d", root);
    EXPECT_EQ(Names(root->children()), (std::vector<std::string>{"a", "hidden", "d"}));
    d->SetAsFirstSibling();
    EXPECT_EQ(d->GetSiblingIndex(), 0);
    // An index past the end is clamped to the last place: d, a, hidden becomes d, hidden, a.
    a->SetSiblingIndex(99);
    EXPECT_EQ(Names(root->children()), (std::vector<std::string>{"d", "hidden", "a"}));
    EXPECT_EQ(root->childCount(), 3);
}

TEST(Transform, FindDeepChildTakesMatchesWithoutSearchingBelowThem) {
    World world;
    Transform* actor = Node("actor");
    Transform* eff1 = Node("Eff_1", actor);
    Transform* body = Node("Body", actor);
    Node("Eff_3", eff1);
    Node("Eff_2", body);
    Transform* inactive = Node("Eff_4", body);
    inactive->gameObject()->SetActive(false);

    // Eff_3 is missing because its parent Eff_1 already matched and the search stops there.
    // Inactive nodes are still reported.
    EXPECT_EQ(Names(actor->FindDeepChild("Eff")), (std::vector<std::string>{"Eff_1", "Eff_2", "Eff_4"}));
    // Eff_1 does not match the longer name, so the search goes on below it and reaches Eff_3.
    EXPECT_EQ(Names(actor->FindDeepChild("Eff_3")), (std::vector<std::string>{"Eff_3"}));
    EXPECT_EQ(Names(actor->FindDeepChild("")), (std::vector<std::string>{"Eff_1", "Body"}));
    EXPECT_TRUE(actor->FindDeepChild("None").empty());
}

TEST(Transform, FindChildrensGivesOneLevel) {
    World world;
    Transform* root = Node("root");
    Transform* a = Node("a", root);
    Transform* b = Node("b", root);
    Node("a1", a);
    Node("a2", a);
    Node("b1", b);
    struct Case {
        int subLay;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {-1, {"root"}}, {0, {"root"}}, {1, {"a", "b"}}, {2, {"a1", "a2", "b1"}}, {3, {}},
    };
    // Level 0 or below gives the node itself, and a level deeper than the tree gives an empty
    // list. Each result holds that level alone, grouped by parent in sibling order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subLay);
        EXPECT_EQ(Names(root->FindChildrens(c.subLay)), c.expected);
    }
}

TEST(Transform, ReparentingMovesBetweenSceneRootsAndUpdatesActivity) {
    World world;
    Transform* holder = Node("holder");
    holder->gameObject()->SetActive(false);
    Transform* t = Node("t");
    Scene* scene = world.activeScene();
    EXPECT_EQ(scene->rootCount(), 2);
    t->SetParent(holder);
    EXPECT_EQ(scene->rootCount(), 1);
    // The object's own active flag is untouched; the inactive holder alone switches it off, so
    // leaving the holder switches it on again.
    EXPECT_FALSE(t->gameObject()->activeInHierarchy());
    t->SetParent(nullptr);
    EXPECT_TRUE(t->gameObject()->activeInHierarchy());
    // A node that returns to the top level is appended after the existing roots, not put back in
    // its old place.
    EXPECT_EQ(scene->GetRootGameObjects().back(), t->gameObject());
}
