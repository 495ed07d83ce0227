// Collider world bounds: each shape posed by its object's world position,
// rotation and lossy scale with the physics world's scaling rules; renderer
// bounds, which follow the mesh they draw the same way; and the text form
// of a box in the logs.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr float kTol = 1e-4f;
const float kHalfRoot2 = std::sqrt(0.5f);

void ExpectBox(const Bounds& b, const Vec3& center, const Vec3& extents) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.center[i], center[i], kTol) << "center axis " << i;
        EXPECT_NEAR(b.extents[i], extents[i], kTol) << "extents axis " << i;
    }
}

GameObject* Posed(const Vec3& position, const Vec3& euler, const Vec3& scale) {
    GameObject* go = GameObject::Create("Posed");
    go->transform()->SetPosition(position);
    go->transform()->SetEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    return go;
}

std::shared_ptr<Mesh> MeshOf(std::vector<Vec3> vertices, std::vector<int> triangles) {
    auto m = std::make_shared<Mesh>();
    m->vertices = std::move(vertices);
    m->triangles = std::move(triangles);
    return m;
}

}  // namespace

TEST(ColliderBounds, BoxIsItsPosedCornersBox) {
    World world;
    struct Case {
        Vec3 euler, scale, center, size;  // Pose and box.
        Vec3 wantCenter, wantExtents;     // Relative to the object at (1, 2, 3).
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {2, 4, 6}, {0, 0, 0}, {1, 2, 3}},
        // The centre offset is scaled and rotated with the object.
        {{0, 0, 0}, {2, 1, 1}, {1, 1, 0}, {2, 4, 6}, {2, 1, 0}, {2, 2, 3}},
        {{0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {2, 4, 6}, {1, 0, 0}, {3, 2, 1}},
        {{0, 45, 0}, {1, 1, 1}, {0, 0, 0}, {2, 1, 2}, {0, 0, 0}, {2 * kHalfRoot2, 0.5f, 2 * kHalfRoot2}},
        // A negative scale mirrors; the box keeps a positive size.
        {{0, 0, 0}, {-2, 1, 1}, {1, 0, 0}, {1, 1, 1}, {-2, 0, 0}, {1, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        GameObject* go = Posed({1, 2, 3}, c.euler, c.scale);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetCenter(c.center);
        box->SetSize(c.size);
        ExpectBox(box->bounds(), Vec3(1, 2, 3) + c.wantCenter, c.wantExtents);
    }
}

TEST(ColliderBounds, SphereAndCapsuleScaleTheirRadiusLikeThePhysicsWorld) {
    World world;
    // Yaw +90 turns the centre offset +X into -Z; the radius takes the largest scale.
    auto* sphere = Posed({0, 1, 0}, {0, 90, 0}, {1, 3, 2})->AddComponent<SphereCollider>();
    sphere->SetCenter({1, 0, 0});
    ExpectBox(sphere->bounds(), {0, 1, -1}, {1.5f, 1.5f, 1.5f});

    auto* upright = Posed({0, 0, 0}, {0, 0, 0}, {1, 3, 1})->AddComponent<CapsuleCollider>();
    ExpectBox(upright->bounds(), {0, 0, 0}, {0.5f, 3, 0.5f});
    // Rolled onto its side, the axis lies along X.
    auto* lying = Posed({5, 0, 0}, {0, 0, 90}, {1, 1, 1})->AddComponent<CapsuleCollider>();
    ExpectBox(lying->bounds(), {5, 0, 0}, {1, 0.5f, 0.5f});
    // Radius from the larger of x and z; a height below the diameter gives a ball.
    auto* ball = Posed({0, 0, 0}, {0, 0, 0}, {2, 0.5f, 1})->AddComponent<CapsuleCollider>();
    ExpectBox(ball->bounds(), {0, 0, 0}, {1, 1, 1});
}

TEST(ColliderBounds, RotatedMeshTakesItsTransformedLocalBox) {
    World world;
    // A flat triangle; turned by 45 degrees its vertices span only 0.707 in X
    // around x = 0.35, but the rule poses the local box [0,1] x [0,0] x [0,1].
    auto mesh = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    for (bool convex : {false, true}) {
        auto* mc = Posed({0, 0, 0}, {0, 45, 0}, {1, 1, 1})->AddComponent<MeshCollider>();
        mc->SetConvex(convex);
        mc->SetSharedMesh(mesh);
        ExpectBox(mc->bounds(), {kHalfRoot2, 0, 0}, {kHalfRoot2, 0, kHalfRoot2});
    }
    auto* scaled = Posed({0, 1, 0}, {0, 0, 0}, {2, 3, 4})->AddComponent<MeshCollider>();
    scaled->SetSharedMesh(MeshOf({{-1, -1, -1}, {1, 1, 1}, {1, -1, 1}}, {0, 1, 2}));
    ExpectBox(scaled->bounds(), {0, 1, 0}, {2, 3, 4});

    auto* empty = Posed({4, 5, 6}, {0, 30, 0}, {1, 1, 1})->AddComponent<MeshCollider>();
    ExpectBox(empty->bounds(), {4, 5, 6}, {0, 0, 0});
    empty->SetSharedMesh(MeshOf({}, {}));
    ExpectBox(empty->bounds(), {4, 5, 6}, {0, 0, 0});
}

TEST(ColliderBounds, FollowTheParentsScaleAndRotation) {
    World world;
    GameObject* parent = Posed({10, 0, 0}, {0, 90, 0}, {2, 2, 2});
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition({0, 0, 1});
    auto* box = child->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 3});
    // Local +Z of the parent is world +X; the world size is doubled.
    ExpectBox(box->bounds(), {12, 0, 0}, {3, 1, 1});
    // The box encloses what the physics world hits: a query just outside it
    // finds nothing, one just inside finds the collider.
    EXPECT_TRUE(Physics::OverlapBox({14.9f, 0, 0}, Vec3(0.05f)).size() == 1);
    EXPECT_TRUE(Physics::OverlapBox({15.1f, 0, 0}, Vec3(0.05f)).empty());
}

TEST(RendererBounds, AMeshFollowsTheObjectAndWithoutOneTheStoredBoxStays) {
    World world;
    auto cube = MeshOf({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, {});
    GameObject* go = Posed({1, 2, 3}, {0, 0, 0}, {2, 4, 2});
    auto* filtered = go->AddComponent<MeshRenderer>();
    const Bounds stored({9, 9, 9}, {1, 1, 1});
    filtered->SetBounds(stored);
    EXPECT_EQ(filtered->bounds(), stored);  // no mesh filter yet
    auto* filter = go->AddComponent<MeshFilter>();
    EXPECT_EQ(filtered->bounds(), stored);  // a filter without a mesh
    filter->SetSharedMesh(MeshOf({}, {}));
    EXPECT_EQ(filtered->bounds(), stored);  // a mesh without vertices
    filter->SetSharedMesh(cube);
    ExpectBox(filtered->bounds(), {1, 2, 3}, {1, 2, 1});
    // Moving and turning the object moves the box with it, with no call.
    go->transform()->SetPosition({-4, 0, 0});
    go->transform()->SetEulerAngles({0, 90, 0});
    ExpectBox(filtered->bounds(), {-4, 0, 0}, {1, 2, 1});
    go->transform()->SetEulerAngles({0, 45, 0});
    ExpectBox(filtered->bounds(), {-4, 0, 0}, {2 * kHalfRoot2, 2, 2 * kHalfRoot2});

    // A skinned renderer follows its own mesh; a line renderer keeps its box.
    GameObject* parent = Posed({0, 10, 0}, {0, 0, 0}, {3, 3, 3});
    GameObject* child = GameObject::Create("Skinned");
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition({1, 0, 0});
    auto* skinned = child->AddComponent<SkinnedMeshRenderer>();
    skinned->SetSharedMesh(cube);
    ExpectBox(skinned->bounds(), {3, 10, 0}, {1.5f, 1.5f, 1.5f});
    auto* line = child->AddComponent<LineRenderer>();
    line->SetBounds(stored);
    EXPECT_EQ(line->bounds(), stored);
}

TEST(ColliderBounds, TextFormHasCentreAndExtentsWithOneDecimal) {
    Bounds b({1, -2.26f, 3}, {1, 2, 0.6f});
    EXPECT_EQ(ToString(b), "Center: (1.0, -2.3, 3.0), Extents: (0.5, 1.0, 0.3)");
    EXPECT_EQ(ToString(Bounds()), "Center: (0.0, 0.0, 0.0), Extents: (0.0, 0.0, 0.0)");
}
