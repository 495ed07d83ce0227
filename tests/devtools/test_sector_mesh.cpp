// The sector mesh: its geometry, the creator's change test and cache, the
// component's per-frame hand-over and editor outline, and the script fields.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "devtools/testcomponents/Benchmark.h"
#include "devtools/testcomponents/TestMesh.h"
#include "devtools/wrap_Devtools.h"
#include "engine/app/Application.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "tests/support/ScriptProbe.h"

namespace {

using engine::Vec3;
using Creator = TestMesh::SectorMeshCreator;

TEST(SectorMesh, RadiusTwoHundredDegreesTenSegments) {
    const auto mesh = Creator().Create(2, 100, 10);
    ASSERT_TRUE(mesh);
    // Ten segments need 11 rim points plus the apex, so 12 vertices, and ten triangles of three
    // indices make 30.
    ASSERT_EQ(mesh->vertices.size(), 12u);
    ASSERT_EQ(mesh->triangles.size(), 30u);
    ASSERT_EQ(mesh->uv.size(), 12u);
    EXPECT_EQ(mesh->vertices[0], Vec3(0, 0, 0));
    // The rim runs from +50 degrees down to -50 degrees by repeated subtraction.
    const float a = 100 * 0.017453292f;
    // The expected angle is stepped down in float, just as the rim is built, so both sides gather
    // the same rounding error. Computing each angle directly could differ in the last bits.
    float theta = a / 2;
    for (int i = 1; i <= 11; ++i) {
        const Vec3& v = mesh->vertices[static_cast<std::size_t>(i)];
        EXPECT_FLOAT_EQ(v.x, 2 * std::cos(theta)) << i;
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_FLOAT_EQ(v.z, 2 * std::sin(theta)) << i;
        // The texture coordinates are the flat x and z of the vertex itself, not scaled to the
        // range 0 to 1.
        EXPECT_EQ(mesh->uv[static_cast<std::size_t>(i)], engine::Vec2(v.x, v.z));
        theta -= a / 10;
    }
    // The two rim ends are also checked against the exact angle, with a tolerance for the rounding
    // that ten subtractions leave.
    EXPECT_NEAR(mesh->vertices[1].z, 2 * std::sin(a / 2), 1e-5);
    EXPECT_NEAR(mesh->vertices[11].z, -2 * std::sin(a / 2), 1e-5);
    // A fan around vertex 0: triangle k uses rim points k + 1 and k + 2, so the last one, k = 9,
    // ends at vertex 11.
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(mesh->triangles[static_cast<std::size_t>(3 * k)], 0);
        EXPECT_EQ(mesh->triangles[static_cast<std::size_t>(3 * k + 1)], k + 1);
        EXPECT_EQ(mesh->triangles[static_cast<std::size_t>(3 * k + 2)], k + 2);
    }
    // The bounds hold the apex and the rim.
    EXPECT_FLOAT_EQ(mesh->bounds.max().x, 2.0f);
    // The smallest x comes from the apex, since the rim ends at 50 degrees still have x = 2 *
    // cos(50), about 1.29. The largest, 2, is the rim point at angle 0.
    EXPECT_FLOAT_EQ(mesh->bounds.min().x, 0.0f);
    EXPECT_NEAR(mesh->bounds.max().z, 2 * std::sin(a / 2), 1e-5);
}

TEST(SectorMesh, ZeroAndNegativeSegmentsBuildOneTriangleAndRecordTheValue) {
    // INT_MIN is in the list because it has no positive counterpart in int, so negating it would
    // overflow.
    for (int segments : {0, -5, INT_MIN}) {
        Creator c;
        const auto mesh = c.CreateMesh(2, 90, segments, 1000, 1000);
        ASSERT_TRUE(mesh) << segments;
        ASSERT_EQ(mesh->vertices.size(), 3u);
        EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 1, 2}));
        EXPECT_NEAR(mesh->vertices[1].z, 2 * std::sin(0.25f * 3.14159265f), 1e-5);  // rim at +45
        EXPECT_NEAR(mesh->vertices[2].z, -2 * std::sin(0.25f * 3.14159265f), 1e-5);  // rim at -45
        // The creator stores the requested count and not the one segment it built. The next equal
        // request therefore matches the cache and returns the same mesh; storing 1 would force a
        // rebuild on each call.
        EXPECT_EQ(c.segments, segments);
        EXPECT_EQ(c.CreateMesh(2, 90, segments, 1000, 1000), mesh) << "kept";
    }
}

TEST(SectorMesh, AZeroFirstRequestBuildsNothing) {
    Creator c;
    // A new creator compares equal to an all-zero request, so no change is seen and the mesh
    // pointer, still null, is returned. Callers have to expect null here.
    EXPECT_EQ(c.CreateMesh(0, 0, 0, 1000, 1000), nullptr);
    EXPECT_FALSE(c.checkDiff(0, 0, 0, 1000, 1000));
}

// A precision is the number of steps per unit: at 1000, a change from 100 to 100.0005 is half a
// step and keeps the mesh, while 100.002 is two steps and rebuilds it. The segment count is
// compared directly. In the saturating rows, 3e30 times 1000 is far outside the range of int.
TEST(SectorMesh, ChangeTestAgainstTheCachedValues) {
    struct Case {
        float radius, angle;
        int segments, anglePrecision, radiusPrecision;
        bool rebuilds;
    };
    // The cache holds radius 2, angle 100, 10 segments.
    const Case cases[] = {
        {2, 100, 10, 1000, 1000, false},        // same request
        {2, 100, 11, 1000, 1000, true},         // segment count
        {2, 100.0005f, 10, 1000, 1000, false},  // below one step
        {2, 100.002f, 10, 1000, 1000, true},    // one step of angle
        {2, 99.998f, 10, 1000, 1000, true},     // either direction
        {2.002f, 100, 10, 1000, 1000, true},    // one step of radius
        {2, 150, 10, 0, 1000, false},           // precision 0: angle ignored
        {7, 100, 10, 1000, 0, false},           // precision 0: radius ignored
        {2, 100.002f, 10, -1000, 1000, true},   // negative precision like its absolute value
        {2, 100, 10, 1, 1, false},              // precision only
        {2, 100, 10, 77, -3, false},            // precision only
        {3e30f, 100, 10, 1000, 1000, true},     // saturates instead of overflowing
        {2, -3e30f, 10, 1000, 1000, true},      // saturates the other way
    };
    for (const Case& k : cases) {
        // A new creator for each row keeps the cached values at 2, 100 and 10; a shared one would
        // carry the last rebuild into the next row.
        Creator c;
        const auto first = c.CreateMesh(2, 100, 10, 1000, 1000);
        const auto again = c.CreateMesh(k.radius, k.angle, k.segments, k.anglePrecision, k.radiusPrecision);
        // Comparing the pointers tells a kept mesh from a rebuilt one, even where the geometry
        // would be equal.
        EXPECT_EQ(again != first, k.rebuilds) << k.radius << " " << k.angle << " " << k.segments;
        if (k.rebuilds) {
            EXPECT_EQ(c.radius, k.radius);
        }
    }
}

TEST(SectorMesh, SlowDriftRebuildsOnceItsTotalCrossesAStep) {
    Creator c;
    const auto first = c.CreateMesh(2, 100, 10, 1000, 1000);
    EXPECT_EQ(c.CreateMesh(2, 100.0006f, 10, 1000, 1000), first);
    // This is 0.0006 from the previous request but 0.0012 from the cached 100, which is more than
    // one step of 0.001. A request that builds nothing must leave the cached values alone, or a
    // slow drift would never add up to a rebuild.
    const auto second = c.CreateMesh(2, 100.0012f, 10, 1000, 1000);
    EXPECT_NE(second, first);
    EXPECT_FLOAT_EQ(c.angleDegree, 100.0012f);
}

TEST(SectorMeshComponent, HandsTheCachedMeshToItsFilterEachFrameAndOutlinesIt) {
    engine::World world;
    auto* go = world.CreateGameObject("sector");
    auto* filter = go->AddComponent<engine::MeshFilter>();
    auto* mesh = go->AddComponent<TestMesh>();
    // The link to the filter is in place as soon as AddComponent returns, before the first tick.
    EXPECT_EQ(mesh->meshFilter, filter);
    // Moving the object off the origin makes local and world coordinates differ, so the outline
    // checks below can tell them apart.
    go->transform()->SetPosition({10, 0, 0});
    world.Tick(0.02f);
    ASSERT_TRUE(filter->sharedMesh());
    EXPECT_EQ(filter->sharedMesh(), mesh->creator.cacheMesh);
    const auto built = filter->sharedMesh();
    world.Tick(0.02f);
    EXPECT_EQ(filter->sharedMesh(), built);  // unchanged request: same mesh

    // The editor flag and the selection are static and shared by all tests in the process, so both
    // are put back at the end.
    engine::Application::isEditor = true;
    world.DrawGizmos();
    const auto& lines = engine::Gizmos::Commands();
    // Ten triangles with three edges each.
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[0].color, engine::Color::gray());
    EXPECT_EQ(lines[0].a, Vec3(10, 0, 0));  // apex in world space
    EXPECT_EQ(lines[0].b, go->transform()->TransformPoint(built->vertices[1]));
    EXPECT_EQ(lines[1].b, go->transform()->TransformPoint(built->vertices[2]));  // a-c
    engine::Selection::Set({go});
    world.DrawGizmos();
    // The command list grows across the two draws, so index 30 is the first line of the second
    // one. Selecting the object turns the outline from gray to green.
    ASSERT_EQ(engine::Gizmos::Commands().size(), 60u);
    EXPECT_EQ(engine::Gizmos::Commands()[30].color, engine::Color::green());
    engine::Selection::Clear();
    engine::Application::isEditor = false;
}

TEST(SectorMeshComponent, ScriptsReadAndWriteTheFiveParameters) {
    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
    testsupport::RegisterEngineLists(rt.State());
    engine::lua::RegisterNow(rt.State(), devtools::GetDevtoolsBindList());
    // The script leaves m and before as Lua globals, so the Eval calls below can still read them.
    // The defaults are put together before the first write.
    ASSERT_TRUE(lua.Run(R"(
        m = GameObject("sector"):AddComponent("TestMesh")
        before = m.radius .. "," .. m.angleDegree .. "," .. m.segments .. "," ..
                 m.angleDegreePrecision .. "," .. m.radiusPrecision
        m.radius = 3
        m.segments = 4
        m.angleDegree = 45
        m.angleDegreePrecision = 10
        m.radiusPrecision = 20
    )"));
    EXPECT_EQ(lua.Eval("before"), "2,100,10,1000,1000");
    EXPECT_EQ(lua.Eval("m.radius .. ',' .. m.segments .. ',' .. m.angleDegree"), "3,4,45");
    // The tick builds the mesh from the values the script has written.
    world.Tick(0.02f);
    auto* go = engine::GameObject::Find("sector");
    ASSERT_TRUE(go);
    auto* mesh = go->GetComponent<TestMesh>();
    ASSERT_TRUE(mesh && mesh->creator.cacheMesh);
    // Four segments: the apex and five rim points.
    EXPECT_EQ(mesh->creator.cacheMesh->vertices.size(), 6u);
    EXPECT_EQ(mesh->radiusPrecision, 20);
}

}  // namespace

namespace {

TEST(BenchmarkScripts, FieldsReadAndWriteAndTheOperationsDoNothing) {
    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
    testsupport::RegisterEngineLists(rt.State());
    engine::lua::RegisterNow(rt.State(), devtools::GetDevtoolsBindList());
    ASSERT_TRUE(lua.Run(R"(
        b = GameObject("bench"):AddComponent("Benchmark")
        before = b.NUM_MODELS .. "," .. b.scale .. "," .. tostring(b.mocFile) .. "," .. tostring(b.mtnFile) ..
            "," .. tostring(b.texture) .. "," .. tostring(b.mtnFiles)
        b:DoRefresh(3)
        b:SetPartVisible()
        b.NUM_MODELS = 8
        b.scale = 0.5
        b.texture = {}
        b.mtnFiles = {}
    )"));
    // The two numbers start at 1 and the asset fields read as nil. The script wraps those in
    // tostring because Lua cannot concatenate nil.
    EXPECT_EQ(lua.Eval("before"), "1,1,nil,nil,nil,nil");
    // The empty Lua tables assigned in the script come back as arrays of length 0, not as nil.
    EXPECT_EQ(lua.Eval("b.texture.Length .. ',' .. b.mtnFiles.Length"), "0,0");
    EXPECT_EQ(lua.Eval("b.NUM_MODELS .. ',' .. b.scale"), "8,0.5");
    auto* bench = engine::GameObject::Find("bench")->GetComponent<Benchmark>();
    EXPECT_EQ(bench->NUM_MODELS, 8);
    auto text = std::make_shared<engine::TextAsset>();
    text->name = "moc";
    bench->mocFile = text;
    // Two entries that share one asset. Setting the fields from C++ shows that the script's b
    // reads the live component and not a copy.
    bench->mtnFiles = std::make_shared<std::vector<std::shared_ptr<engine::TextAsset>>>(2, text);
    EXPECT_EQ(lua.Eval("tostring(b.mocFile ~= nil) .. ',' .. b.mtnFiles.Length"), "true,2");
}

}  // namespace
