/*
 * Exercises PhysicsWorld directly, with no scene objects: shapes are added with a pose, a layer
 * and an optional owner pointer, and ray and overlap queries are compared with distances, normals
 * and id lists worked out by hand. Most tests run a table of cases and build small worlds of their
 * own, so no collider carries over between tests. The later overlap tests pin down the contact
 * tolerance: a gap of 5e-5 still counts as touching and one of 3e-4 does not. Solid shapes and
 * hollow triangle meshes are set side by side because queries from inside treat them differently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "tests/support/VecNear.h"

using namespace engine;

namespace {

constexpr float kTol = 1e-3f;

constexpr testsupport::VecNear ExpectNear{kTol};

// Builds a pose from a position alone where the rest does not matter. Quat takes w first, so (1,
// 0, 0, 0) is no rotation.
Pose At(const Vec3& p, const Quat& r = Quat(1, 0, 0, 0), const Vec3& s = Vec3(1.0f)) {
    return {p, r, s};
}

// A closed axis-aligned cube of side 2 around the origin as twelve triangles.
ColliderShape CubeMesh() {
    // Corners 0 to 3 lie at z = -1 and 4 to 7 at z = +1, and the triangles are wound with their
    // normals outwards.
    std::vector<Vec3> v = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                           {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    std::vector<int> t = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                          3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    return ColliderShape::TriangleMesh(std::move(v), std::move(t));
}

// The same corners as the cube mesh, for use as a convex hull. Having both lets a test tell a
// solid cube from a hollow one of equal size.
std::vector<Vec3> CubeCorners() {
    return {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
            {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
}

}  // namespace

TEST(PhysicsWorld, RayHitsEachShapeAtItsSurfaceWithTheSurfaceNormal) {
    struct Case {
        std::string name;
        ColliderShape shape;
        Pose pose;
        Vec3 origin, dir;
        float distance;
        Vec3 normal;
    };
    // For the box turned by 45 degrees: its nearest edge is at z = 5 - r2 on x = 0, and the face
    // recedes by as much as x grows, so at x = 0.5 the ray meets it at 5.5 - r2.
    const float r2 = std::sqrt(2.0f);
    // For the octahedron, whose faces satisfy |x| + |y| + |z| = 1: at x = y = 0.25 the surface is
    // 0.5 before the centre, giving 4.5 and a normal with equal parts on each axis.
    const float r3 = std::sqrt(3.0f);
    // Scale applies to the centre offset as well as the size: offset 1 and half size 1, both
    // doubled, put the box at 7 with its face at 5. A sphere takes the largest axis, so scale (1,
    // 3, 1) gives radius 3 and distance 2. A capsule's height includes its caps: with radius 0.5
    // and height 3 the cap centre is at y = 1, so a ray at y = 1.4 enters sqrt(0.25 - 0.16) = 0.3
    // before z = 5, at 4.7.
    const Case cases[] = {
        {"box face", ColliderShape::Box({2, 2, 2}), At({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, 4.0f, {0, 0, -1}},
        {"box turned",
         ColliderShape::Box({2, 2, 2}),
         At({0, 0, 5}, Euler(0, 45, 0)),
         {0.5f, 0.5f, 0},
         {0, 0, 1},
         5.5f - r2,
         {1 / r2, 0, -1 / r2}},
        {"box centre offset and scale",
         ColliderShape::Box({2, 2, 2}, {0, 0, 1}),
         At({0, 0, 5}, Quat(1, 0, 0, 0), {2, 2, 2}),
         {0, 0, 0},
         {0, 0, 1},
         5.0f,
         {0, 0, -1}},
        {"box from above",
         ColliderShape::Box({4, 1, 4}),
         At({0, 0, 0}),
         {1, 10, 1},
         {0, -1, 0},
         9.5f,
         {0, 1, 0}},
        {"sphere radius scaled by the largest axis",
         ColliderShape::Sphere(1),
         At({0, 0, 5}, Quat(1, 0, 0, 0), {1, 3, 1}),
         {0, 0, 0},
         {0, 0, 1},
         2.0f,
         {0, 0, -1}},
        {"sphere off centre",
         ColliderShape::Sphere(1),
         At({0, 0, 5}),
         {0.6f, 0, 0},
         {0, 0, 1},
         4.2f,
         {0.6f, 0, -0.8f}},
        {"capsule side",
         ColliderShape::Capsule(0.5f, 3),
         At({0, 0, 5}),
         {0, 0, 0},
         {0, 0, 1},
         4.5f,
         {0, 0, -1}},
        {"capsule cap",
         ColliderShape::Capsule(0.5f, 3),
         At({0, 0, 5}),
         {0, 1.4f, 0},
         {0, 0, 1},
         4.7f,
         {0, 0.8f, -0.6f}},
        {"capsule top",
         ColliderShape::Capsule(0.5f, 3),
         At({0, 0, 5}),
         {0, 10, 5},
         {0, -1, 0},
         8.5f,
         {0, 1, 0}},
        {"capsule lying on its side",
         ColliderShape::Capsule(0.5f, 3),
         At({0, 0, 5}, Euler(90, 0, 0)),
         {0, 0, 0},
         {0, 0, 1},
         3.5f,
         {0, 0, -1}},
        {"convex cube",
         ColliderShape::ConvexMesh(CubeCorners()),
         At({0, 0, 5}),
         {0.3f, 0.2f, 0},
         {0, 0, 1},
         4.0f,
         {0, 0, -1}},
        {"convex octahedron face",
         ColliderShape::ConvexMesh({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}),
         At({0, 0, 5}),
         {0.25f, 0.25f, 0},
         {0, 0, 1},
         4.5f,
         {1 / r3, 1 / r3, -1 / r3}},
        {"triangle mesh front", CubeMesh(), At({0, 0, 5}), {0.5f, 0, 0}, {0, 0, 1}, 4.0f, {0, 0, -1}},
        {"triangle mesh scaled",
         CubeMesh(),
         At({0, 0, 5}, Quat(1, 0, 0, 0), {1, 1, 3}),
         {0.5f, 0, 0},
         {0, 0, 1},
         2.0f,
         {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        // Only the address is used. The world hands it back in the hit, which ties a result to
        // whatever the caller registered.
        int owner = 0;
        const ColliderId id = world.Add(c.shape, c.pose, 0, &owner);
        PhysicsHit hit;
        ASSERT_TRUE(world.Raycast(c.origin, c.dir, hit));
        EXPECT_EQ(hit.collider, id);
        EXPECT_EQ(hit.owner, &owner);
        EXPECT_NEAR(hit.distance, c.distance, kTol);
        // The direction is normalised first because distances are measured in world units,
        // whatever the length of the vector passed in.
        ExpectNear(hit.point, c.origin + Normalize(c.dir) * c.distance);
        ExpectNear(hit.normal, c.normal);
    }
}

TEST(PhysicsWorld, RayPassingBesideAShapeMisses) {
    struct Case {
        std::string name;
        ColliderShape shape;
        // The sphere and octahedron origins lie inside the shape's bounding box but outside the
        // shape, so a test of bounds alone would report a hit. For the sphere, sqrt(0.72² + 0.72²)
        // is about 1.018, over the radius 1; for the octahedron, 0.51 + 0.51 = 1.02, over 1.
        Vec3 origin;
    };
    // Each shape sits at (0, 0, 5); the ray runs along +Z just outside it.
    const Case cases[] = {
        {"box", ColliderShape::Box({2, 2, 2}), {1.01f, 0, 0}},
        {"sphere", ColliderShape::Sphere(1), {0.72f, 0.72f, 0}},
        {"capsule", ColliderShape::Capsule(0.5f, 3), {0, 1.51f, 0}},
        {"convex",
         ColliderShape::ConvexMesh({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}),
         {0.51f, 0.51f, 0}},
        {"triangle mesh", CubeMesh(), {0, -1.01f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        world.Add(c.shape, At({0, 0, 5}));
        PhysicsHit hit;
        EXPECT_FALSE(world.Raycast(c.origin, {0, 0, 1}, hit));
        EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, -1}, hit));  // pointing away
        EXPECT_TRUE(world.RaycastAll(c.origin, {0, 0, 1}).empty());
    }
}

// A collider is seen when the bit of its layer is set in the mask. The cases include the top bit,
// 31, and an empty mask, which selects nothing.
TEST(PhysicsWorld, LayerMaskSelectsLayersAndTheDefaultSkipsIgnoreRaycast) {
    struct Case {
        int layer;
        uint32_t mask;
        bool hit;
    };
    const Case cases[] = {
        {0, kDefaultRaycastLayers, true},
        {2, kDefaultRaycastLayers, false},
        {31, kDefaultRaycastLayers, true},
        {2, 1u << 2, true},
        {5, 1u << 5, true},
        {5, ~(1u << 5), false},
        {0, 0u, false},
        {2, kAllLayers, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layer " + std::to_string(c.layer) + " mask " + std::to_string(c.mask));
        PhysicsWorld world;
        world.Add(ColliderShape::Box({2, 2, 2}), At({0, 0, 5}), c.layer);
        PhysicsHit hit;
        EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, c.mask), c.hit);
        // Overlap queries must obey the same mask as rays, so each case is put to both.
        EXPECT_EQ(world.OverlapBox({0, 0, 5}, {0.5f, 0.5f, 0.5f}, Quat(1, 0, 0, 0), c.mask).size(),
                  c.hit ? 1u : 0u);
    }
    // The default mask of a call without one.
    PhysicsWorld world;
    world.Add(ColliderShape::Box({2, 2, 2}), At({0, 0, 5}), kIgnoreRaycastLayer);
    PhysicsHit hit;
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The literal 1 is the id of the first collider added to a new world. Layer 3 is in the
    // default mask, so the same ray now hits.
    world.SetLayer(1, 3);
    EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST(PhysicsWorld, MaxDistanceIsInclusiveAndBadRaysHitNothing) {
    PhysicsWorld world;
    world.Add(ColliderShape::Box({2, 2, 2}), At({0, 0, 5}));  // face at distance 4
    world.Add(ColliderShape::Sphere(1), At({0, 0, 1000}));    // far away, for the unbounded ray
    struct Case {
        Vec3 origin, dir;
        // The limit is inclusive, so exactly 4 hits the face at 4 while 3.99 does not. Zero,
        // negative and NaN limits hit nothing, and neither does a ray with a zero direction or a
        // NaN in its origin or direction.
        float maxDistance;
        bool hit;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 3.99f, false},
        {{0, 0, 0}, {0, 0, 1}, 4.0f, true},
        {{0, 0, 0}, {0, 0, 1}, 4.01f, true},
        {{0, 0, 0}, {0, 0, 1}, kInfinity, true},
        {{0, 0, 0}, {0, 0, 7}, 4.0f, true},  // the direction's length does not scale the distance
        {{0, 0, 0}, {0, 0, 1}, 0.0f, false},
        {{0, 0, 0}, {0, 0, 1}, -1.0f, false},
        {{0, 0, 0}, {0, 0, 1}, std::nanf(""), false},
        {{0, 0, 0}, {0, 0, 0}, kInfinity, false},
        {{0, 0, 0}, {0, std::nanf(""), 1}, kInfinity, false},
        {{0, 0, std::nanf("")}, {0, 0, 1}, kInfinity, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("max " + std::to_string(c.maxDistance) + " dir z " + std::to_string(c.dir.z));
        PhysicsHit hit;
        EXPECT_EQ(world.Raycast(c.origin, c.dir, hit, c.maxDistance), c.hit);
        if (c.hit) {
            // Holds for the unlimited ray as well: the sphere at 1000 is also on its path, but the
            // nearer box must win.
            EXPECT_NEAR(hit.distance, 4.0f, kTol);
        }
    }
    // An unbounded ray reaches far colliders too.
    PhysicsHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 1200}, {0, 0, -1}, hit));
    // Cast backwards from 1200 to the sphere's far side at 1001, which gives 199. The tolerance is
    // wider because floats are coarser at these coordinates.
    EXPECT_NEAR(hit.distance, 199.0f, 1e-2f);
    // At y = 3 the ray passes above both shapes, which reach y = 1, so even an unlimited cast
    // finds nothing.
    EXPECT_EQ(world.RaycastAll({0, 3, 0}, {0, 0, 1}).size(), 0u);
}

TEST(PhysicsWorld, RayFromInsideSkipsSolidsButHitsAHollowMeshWall) {
    struct Case {
        std::string name;
        ColliderShape shape;
        bool hit;
    };
    const Case cases[] = {
        {"box", ColliderShape::Box({2, 2, 2}), false},
        {"sphere", ColliderShape::Sphere(1), false},
        {"capsule", ColliderShape::Capsule(1, 3), false},
        {"convex mesh", ColliderShape::ConvexMesh(CubeCorners()), false},
        {"triangle mesh", CubeMesh(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        const ColliderId inner = world.Add(c.shape, At({0, 0, 0}));
        // Gives the ray something to hit after it leaves a solid, so that skipping the inner shape
        // can be told from missing everything.
        const ColliderId beyond = world.Add(ColliderShape::Box({2, 2, 2}), At({0, 0, 10}));
        PhysicsHit hit;
        // Starts at z = 0.3 inside the inner shape. The mesh wall at z = 1 is 0.7 away; the face
        // of the box beyond is at z = 9, which is 8.7 away.
        ASSERT_TRUE(world.Raycast({0, 0.2f, 0.3f}, {0, 0, 1}, hit));
        if (c.hit) {
            EXPECT_EQ(hit.collider, inner);
            EXPECT_NEAR(hit.distance, 0.7f, kTol);
            ExpectNear(hit.normal, {0, 0, -1});  // the inner side of the wall faces the ray
        } else {
            EXPECT_EQ(hit.collider, beyond);  // the ray goes on through the solid it started in
            EXPECT_NEAR(hit.distance, 8.7f, kTol);
        }
        // Starting on the surface counts as inside a solid.
        EXPECT_EQ(world.RaycastAll({0, 0, -1}, {0, 0, 1}).front().collider, c.hit ? inner : beyond);
    }
}

// One collider goes through every kind of change under the same id, with a query after each to
// show that no earlier state lingers.
TEST(PhysicsWorld, DisabledRemovedAndMovedCollidersFollowTheirState) {
    PhysicsWorld world;
    const ColliderId id = world.Add(ColliderShape::Box({2, 2, 2}), At({0, 0, 5}));
    PhysicsHit hit;
    world.SetEnabled(id, false);
    EXPECT_FALSE(world.IsEnabled(id));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_TRUE(world.OverlapBox({0, 0, 5}, {1, 1, 1}).empty());
    world.SetEnabled(id, true);
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, kTol);

    // Moving, rotating and rescaling rebuild what the ray sees.
    world.SetPose(id, At({0, 0, 8}));
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.0f, kTol);
    // Scaling z by 4 makes the half depth 4, so the face moves to 8 - 4 = 4.
    world.SetPose(id, At({0, 0, 8}, Quat(1, 0, 0, 0), {1, 1, 4}));
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, kTol);
    // The pose outlives a change of shape: the sphere takes the scale set above, so its radius is
    // 0.5 * 4 = 2 and its surface is at 6.
    world.SetShape(id, ColliderShape::Sphere(0.5f));  // radius 0.5 x 4
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.0f, kTol);

    // Triggers are hit like any other collider.
    world.SetTrigger(id, true);
    EXPECT_TRUE(world.IsTrigger(id));
    EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));

    world.Remove(id);
    EXPECT_FALSE(world.Contains(id));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // Using an id after its collider was removed does nothing: it neither throws nor brings the
    // collider back.
    world.SetEnabled(id, true);  // unknown ids are ignored
    EXPECT_EQ(world.Count(), 0u);
}

TEST(PhysicsWorld, RaycastAllGivesTheNearestHitOfEachColliderInDistanceOrder) {
    PhysicsWorld world;
    // Four distinct addresses to serve as owners; their values are not read.
    int a = 0, b = 0, c = 0, d = 0;
    // The colliders are added out of distance order, so the sorted result cannot come from the
    // order of insertion.
    world.Add(ColliderShape::Sphere(1), At({0, 0, 20}), 0, &a);
    world.Add(CubeMesh(), At({0, 0, 10}), 0, &b);  // two walls on the ray, one hit
    world.Add(ColliderShape::Box({2, 2, 2}), At({0, 0, 3}), 0, &c);
    world.Add(ColliderShape::Box({2, 2, 2}), At({0, 0, 15}), kIgnoreRaycastLayer, &d);
    const std::vector<PhysicsHit> hits = world.RaycastAll({0, 0.5f, 0}, {0, 0, 1});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].owner, &c);
    EXPECT_NEAR(hits[0].distance, 2.0f, kTol);
    EXPECT_EQ(hits[1].owner, &b);
    EXPECT_NEAR(hits[1].distance, 9.0f, kTol);
    EXPECT_EQ(hits[2].owner, &a);
    // The ray passes 0.5 above the sphere's centre, so it enters sqrt(1 - 0.25) = sqrt(0.75)
    // before z = 20.
    EXPECT_NEAR(hits[2].distance, 19.0f + 1.0f - std::sqrt(0.75f), kTol);

    // The single cast returns the nearest of them.
    PhysicsHit hit;
    ASSERT_TRUE(world.Raycast({0, 0.5f, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.owner, &c);
    // With the distance limited, the far ones drop out.
    EXPECT_EQ(world.RaycastAll({0, 0.5f, 0}, {0, 0, 1}, 10.0f).size(), 2u);
}

TEST(PhysicsWorld, OverlapBoxCountsTouchingAndKeepsMeshesHollow) {
    PhysicsWorld world;
    // The colliders stand 10 apart along x, so each query box can be aimed at one of them. The
    // shell is scaled by 3 and spans x from 37 to 43.
    const ColliderId box = world.Add(ColliderShape::Box({2, 2, 2}), At({0, 0, 0}));
    const ColliderId ball = world.Add(ColliderShape::Sphere(1), At({10, 0, 0}));
    const ColliderId pill = world.Add(ColliderShape::Capsule(0.5f, 2), At({20, 0, 0}));
    const ColliderId hull = world.Add(ColliderShape::ConvexMesh(CubeCorners()), At({30, 0, 0}));
    const ColliderId shell = world.Add(CubeMesh(), At({40, 0, 0}, Quat(1, 0, 0, 0), {3, 3, 3}));
    struct Case {
        std::string name;
        // Half extents, not full sizes, unlike the size given to ColliderShape::Box.
        Vec3 center, half;
        Quat rotation;
        std::vector<ColliderId> expected;
    };
    // A unit box turned by 45 degrees about X reaches sqrt(2), about 1.414, along z. Centred at
    // 2.3 its edge is at 0.886, inside the box that ends at 1; centred at 2.5 it stops at 1.086.
    // Near the sphere, the closest corner is at (0.8, 0.8) from the centre, about 1.13 away,
    // although it is within the sphere's bounding box. In the shell, a box spanning 39 to 41 meets
    // no wall, while one spanning 41.5 to 43.5 crosses the wall at 43.
    const Quat none(1, 0, 0, 0);
    const Case cases[] = {
        {"inside the box", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, none, {box}},
        {"enclosing the box", {0, 0, 0}, {5, 5, 5}, none, {box}},
        {"face to face", {2, 0, 0}, {1, 1, 1}, none, {box}},
        {"apart by a hair", {2.01f, 0, 0}, {1, 1, 1}, none, {}},
        {"turned, corner into the box", {0, 0, 2.3f}, {1, 1, 1}, Euler(45, 0, 0), {box}},
        {"turned, corner short of the box", {0, 0, 2.5f}, {1, 1, 1}, Euler(45, 0, 0), {}},
        {"touching the sphere", {11.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, none, {ball}},
        {"near the sphere's edge", {10.9f, 0.9f, 0}, {0.1f, 0.1f, 0.1f}, none, {}},
        {"touching the capsule top", {20, 1.5f, 0}, {0.5f, 0.5f, 0.5f}, none, {pill}},
        {"inside the convex mesh", {30, 0, 0}, {0.1f, 0.1f, 0.1f}, none, {hull}},
        {"inside the hollow mesh", {40, 0, 0}, {1, 1, 1}, none, {}},
        {"across the hollow mesh wall", {42.5f, 0, 0}, {1, 1, 1}, none, {shell}},
        {"spanning two colliders", {5, 0, 0}, {5, 0.5f, 0.5f}, none, {box, ball}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison includes the order of the ids, which follows the order in which the
        // colliders were added.
        EXPECT_EQ(world.OverlapBox(c.center, c.half, c.rotation), c.expected);
    }
}

TEST(PhysicsWorld, OverlappingListsTheCollidersTouchingOne) {
    PhysicsWorld world;
    const ColliderId trigger = world.Add(ColliderShape::Box({2, 2, 2}), At({0, 0, 0}));
    world.SetTrigger(trigger, true);
    const ColliderId inside = world.Add(ColliderShape::Sphere(0.5f), At({0.5f, 0, 0}));
    // Its lower face lies exactly on the trigger's upper face at y = 1, so contact without depth
    // is enough. Layer 4 lets the masked query below leave it out.
    const ColliderId touching = world.Add(ColliderShape::Box({2, 2, 2}), At({0, 2, 0}), 4);
    world.Add(ColliderShape::Sphere(0.5f), At({3, 0, 0}));
    // The list does not include the collider that was asked about, nor the sphere at x = 3, whose
    // near side is at 2.5.
    EXPECT_EQ(world.Overlapping(trigger), (std::vector<ColliderId>{inside, touching}));
    EXPECT_EQ(world.Overlapping(trigger, ~(1u << 4)), (std::vector<ColliderId>{inside}));
    world.SetEnabled(inside, false);
    EXPECT_EQ(world.Overlapping(trigger), (std::vector<ColliderId>{touching}));
    EXPECT_TRUE(world.Overlapping(inside).empty());  // a disabled collider overlaps nothing
}

TEST(PhysicsWorld, BadMeshesAreRejectedAndEmptyOnesNeverHit) {
    PhysicsWorld world;
    // The three bad index lists are a count that is not a multiple of three, an index equal to the
    // vertex count, and a negative index.
    EXPECT_THROW(world.Add(ColliderShape::TriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1}), Pose{}),
                 std::invalid_argument);
    EXPECT_THROW(world.Add(ColliderShape::TriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3}), Pose{}),
                 std::invalid_argument);
    EXPECT_THROW(
        world.Add(ColliderShape::TriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, -1, 2}), Pose{}),
        std::invalid_argument);
    // A rejected shape must leave no half-added collider behind.
    EXPECT_EQ(world.Count(), 0u);
    const ColliderId good = world.Add(ColliderShape::Box({1, 1, 1}), Pose{});
    // Replacing a shape is checked like adding one; here index 0 points into an empty vertex list.
    EXPECT_THROW(world.SetShape(good, ColliderShape::TriangleMesh({}, {0, 0, 0})), std::invalid_argument);

    world.Add(ColliderShape::TriangleMesh({}, {}), At({0, 0, 5}));
    world.Add(ColliderShape::ConvexMesh({}), At({0, 0, 5}));
    // The good box plus the two empty shapes, which are accepted and keep their ids although
    // nothing can hit them.
    EXPECT_EQ(world.Count(), 3u);
    PhysicsHit hit;
    // Starts at z = 2, past the good box around the origin, so a hit here could come only from the
    // empty shapes at z = 5.
    EXPECT_FALSE(world.Raycast({0, 0, 2}, {0, 0, 1}, hit));
    EXPECT_EQ(world.OverlapBox({0, 0, 5}, {1, 1, 1}).size(), 0u);
}

namespace {

// One collider of each kind whose top face (or top point) lies at y = 0.37,
// spread along x so that each query meets one of them.
struct TopsAt037 {
    PhysicsWorld world;
    struct Target {
        std::string name;
        // For the flat tops this is off the centre, but for the sphere and the capsule it is the
        // exact centre, because their top is a single point and a thin box must lie over it.
        float x;  // where a query box meets its top
        ColliderId id;
    };
    std::vector<Target> targets;

    TopsAt037() {
        // 0.37 has no exact binary form, so the surfaces carry ordinary rounding error. The mesh
        // has this height in its vertices, while the others reach it as a centre at y - 1 plus a
        // half height of 1.
        const float y = 0.37f;
        std::vector<Vec3> quad = {{-3, y, -3}, {3, y, -3}, {3, y, 3}, {-3, y, 3}};
        targets = {
            {"mesh", 0.3f, world.Add(ColliderShape::TriangleMesh(quad, {0, 2, 1, 0, 3, 2}), At({0, 0, 0}))},
            {"box", 10.3f, world.Add(ColliderShape::Box({2, 2, 2}), At({10, y - 1, 0}))},
            {"sphere", 20, world.Add(ColliderShape::Sphere(1), At({20, y - 1, 0}))},
            {"capsule", 30, world.Add(ColliderShape::Capsule(0.5f, 2), At({30, y - 1, 0}))},
            {"convex mesh", 40.3f, world.Add(ColliderShape::ConvexMesh(CubeCorners()), At({40, y - 1, 0}))},
        };
    }
};

}  // namespace

TEST(PhysicsWorld, ABoxOfAnyThicknessCrossingASurfaceOverlapsIt) {
    // Boxes much thinner than they are wide, lying across the top surface at
    // several heights within their thickness.
    TopsAt037 s;
    for (const auto& t : s.targets) {
        for (float half : {1e-6f, 1e-4f, 1e-3f, 3e-3f, 1e-2f}) {
            // The position of the surface within the box, as a fraction of its half thickness.
            // Staying between -1 and 1 keeps the surface inside the box even when that is just
            // 2e-6 thick.
            for (float at : {-0.9f, -0.5f, -0.1f, 0.3f, 0.7f}) {
                SCOPED_TRACE(testing::Message() << t.name << ", half thickness " << half << " at " << at);
                // The sideways shift is at most 0.09, less than the half width 0.25, so the box
                // still covers the top point of the sphere and the capsule.
                const Vec3 center(t.x + at * 0.1f, 0.37f + at * half, at * 0.1f);
                EXPECT_EQ(s.world.OverlapBox(center, {0.25f, half, 0.25f}), std::vector<ColliderId>{t.id});
            }
        }
    }
}

TEST(PhysicsWorld, TouchingWithinTheToleranceCountsAndAGapBeyondItDoesNot) {
    // A box resting on each top surface, its bottom a hair above or below
    // it, at coordinates that are not round in binary.
    TopsAt037 s;
    struct Case {
        const char* name;
        // The two kinds of case bracket the tolerance: 5e-5 must count as touching on either side
        // of the surface, while 3e-4 must not.
        float gap;  // from the top surface to the box bottom
        bool overlaps;
    };
    const Case cases[] = {
        {"resting exactly", 0, true},
        {"above by float noise", 5e-5f, true},
        {"sunk by float noise", -5e-5f, true},
        {"above by three tenths of a thousandth", 3e-4f, false},
    };
    for (const auto& t : s.targets) {
        for (const Case& c : cases) {
            for (float half : {0.05f, 0.137f}) {
                SCOPED_TRACE(testing::Message() << t.name << ", " << c.name << ", half height " << half);
                // Adding the half height puts the bottom of the box at 0.37 + gap, whatever its
                // height. The small x and z shifts keep the box over each top point.
                const Vec3 center(t.x - 0.013f, 0.37f + c.gap + half, 0.021f);
                EXPECT_EQ(s.world.OverlapBox(center, {0.2f, half, 0.2f}),
                          c.overlaps ? std::vector<ColliderId>{t.id} : std::vector<ColliderId>{});
            }
        }
    }
}

TEST(PhysicsWorld, TurnedThinBoxesMeetMeshEdgesAndBoxCorners) {
    // Cases where the bounding boxes overlap and an edge or a corner decides the answer.
    PhysicsWorld world;
    // A single triangle standing upright in the plane z = 0, and a box.
    const ColliderId tri =
        world.Add(ColliderShape::TriangleMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 1, 2}), At({0, 0, 0}));
    const ColliderId box = world.Add(ColliderShape::Box({1, 1, 1}), At({10, 0, 0}));
    // Turned this way, a box of half size 0.5 has a face centre 0.5 from its middle along (1, 0,
    // 1) / sqrt(2). Placing the middle that far from the corner lays the face on it, and the extra
    // 1e-3 in the last case opens a gap of 1e-3.
    const Quat flat45 = Euler(0, 45, 0);  // turned about Y
    struct Case {
        const char* name;
        Vec3 center, half;
        Quat rotation;
        std::vector<ColliderId> expected;
    };
    // The triangle's slanted edge is x + y = 2. The sheet centred at 1.6 has its nearest corner at
    // (1.4, 1.4), a sum of 2.8, so it is clear, although it lies in the triangle's plane and
    // within its bounds. The sheet centred at 1.05 reaches (0.95, 0.95), a sum of 1.9, and so
    // overlaps.
    const Case cases[] = {
        {"thin sheet across the triangle", {0.5f, 0.5f, 0}, {1, 1, 1e-4f}, flat45, {tri}},
        {"thin sheet past the slanted edge", {1.6f, 1.6f, 0}, {0.2f, 0.2f, 1e-4f}, Quat(1, 0, 0, 0), {}},
        {"thin sheet over the slanted edge", {1.05f, 1.05f, 0}, {0.1f, 0.1f, 1e-4f}, Quat(1, 0, 0, 0), {tri}},
        {"needle through the face", {0.3f, 0.3f, 0}, {1e-4f, 1e-4f, 1}, Quat(1, 0, 0, 0), {tri}},
        // The box's corner at (10.5, 0.5, 0.5); a turned box whose face
        // passes through that corner, and one just off it.
        {"turned box on the corner", Vec3(10.5f, 0.5f, 0.5f) + Vec3(0.5f, 0, 0.5f) * (1 / std::sqrt(2.0f)),
         {0.5f, 0.5f, 0.5f}, flat45, {box}},
        {"turned box short of the corner",
         Vec3(10.5f, 0.5f, 0.5f) + Vec3(0.5f + 1e-3f, 0, 0.5f + 1e-3f) * (1 / std::sqrt(2.0f)),
         {0.5f, 0.5f, 0.5f}, flat45, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(world.OverlapBox(c.center, c.half, c.rotation), c.expected);
    }
}

TEST(PhysicsWorld, OverlappingCountsCollidersThatTouchWithinTheTolerance) {
    PhysicsWorld world;
    // The trigger's faces are at x = 1.37, y = 1.37 and y = -0.63. The neighbours below are placed
    // from these with their half size 0.5 plus the gap under test.
    const ColliderId trigger = world.Add(ColliderShape::Box({2, 2, 2}), At({0.37f, 0.37f, 0}));
    world.SetTrigger(trigger, true);
    const ColliderId resting = world.Add(ColliderShape::Box({1, 1, 1}), At({0.37f, 1.37f + 0.5f + 5e-5f, 0}));
    const ColliderId ball = world.Add(ColliderShape::Sphere(0.5f), At({1.37f + 0.5f + 5e-5f, 0.37f, 0}));
    world.Add(ColliderShape::Sphere(0.5f), At({0.37f, -0.63f - 0.5f - 3e-4f, 0}));  // apart
    EXPECT_EQ(world.Overlapping(trigger), (std::vector<ColliderId>{resting, ball}));
    // Contact is mutual: asked from either side, the pair is found, and the collider asked about
    // need not be a trigger itself.
    EXPECT_EQ(world.Overlapping(ball), (std::vector<ColliderId>{trigger}));
    EXPECT_EQ(world.Overlapping(resting), (std::vector<ColliderId>{trigger}));
}
