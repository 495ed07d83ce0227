// The JSON scene description: what it builds, and how a bad file fails
// (naming the file and the JSON path of the fault).

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/TempDir.h"
#include "tools/world/scene/SceneBuilder.h"
#include "tools/world/scene/SceneDescription.h"
#include "tools/world/static/GridCreator.h"

using namespace GridEditor;

namespace {

// Turns a parse into a string so that a table row can compare the whole message. Only SceneError
// is caught; an exception of another type escapes and fails the calling test instead of passing
// for a described fault.
std::string ErrorOf(const std::string& json) {
    try {
        // The path is just a label here: the text comes from the argument, and the path supplies
        // the prefix of each message. The parsed result is dropped because only the failure
        // matters.
        ParseSceneDescription(json, "scenes/town.json");
    } catch (const SceneError& e) {
        return e.what();
    }
    // Reached when the input was accepted. No expected message equals this text, so a row whose
    // fault goes unnoticed shows up as a mismatch.
    return "(no error)";
}

}  // namespace

// Takes one description through both stages, parsing and then building into a World, and checks
// the live objects rather than the parsed data, so a value lost in either stage is caught.
TEST(SceneDescription, BuildsObjectsCollidersAndTheBaker) {
    // The terrain has no "id", so the house's "parent" and the baker's "Terrain" find it by its
    // name. The scene itself has no "name" either, which leaves the path to supply one.
    const SceneDescription d = ParseSceneDescription(R"({"objects": [
        {"name": "terrain", "layer": 3},
        {"name": "house", "id": "h1", "parent": "terrain", "tag": "Bridge", "active": false,
         "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "colliders": [{"type": "box", "center": [0, 1, 0], "size": [1, 2, 3], "trigger": true},
                       {"type": "sphere", "radius": 0.25, "enabled": false},
                       {"type": "capsule", "radius": 0.5, "height": 3},
                       {"type": "convex", "vertices": [[0,0,0], [1,0,0], [0,1,0], [0,0,1]]},
                       {"type": "mesh", "vertices": [[0,0,0], [1,0,0], [0,0,1]], "triangles": [0, 1, 2]}]},
        {"name": "baker", "components": [{"type": "GridCreator", "Terrain": "terrain",
                                          "CreateConfig": {"Step": 0.25, "xLen": 10, "WalkableAngle": 45}}]}]})",
                                                     "scenes/town.json");
    // The name falls back to the file name without directory or extension: "scenes/town.json"
    // gives "town".
    EXPECT_EQ(d.name, "town");
    engine::World world;
    const BuiltScene built = BuildScene(d, world);
    // An ASSERT, because the indexing below relies on it: built.objects follows the order of the
    // JSON array, so 0 is the terrain, 1 the house and 2 the baker.
    ASSERT_EQ(built.objects.size(), 3u);
    EXPECT_EQ(world.activeScene()->name(), "town");

    engine::GameObject* house = built.objects[1];
    EXPECT_EQ(house->name(), "house");
    EXPECT_EQ(house->tag(), "Bridge");
    EXPECT_EQ(built.objects[0]->layer(), 3);
    // Checks the object's own flag, which is what "active" sets, not a state derived from its
    // parents.
    EXPECT_FALSE(house->activeSelf());
    EXPECT_EQ(house->transform()->parent(), built.objects[0]->transform());
    EXPECT_EQ(house->transform()->localPosition(), engine::Vec3(1, 2, 3));
    // Rotation is given in degrees as x, y, z. The angle is read back with a tolerance, while
    // position and scale must come back exactly.
    EXPECT_NEAR(house->transform()->localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(house->transform()->localScale(), engine::Vec3(2));

    const auto colliders = house->GetComponents<engine::Collider>();
    // Colliders keep their JSON order, so each index below stands for one entry of the "colliders"
    // array. Stopping here on a wrong count keeps those indices in range.
    ASSERT_EQ(colliders.size(), 5u);
    // GetComponents hands out base pointers. The cast gives null if the builder chose another
    // class for the "type", and the ASSERT after it ends the test before that null is
    // dereferenced.
    auto* box = dynamic_cast<engine::BoxCollider*>(colliders[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(box->center(), engine::Vec3(0, 1, 0));
    EXPECT_TRUE(box->isTrigger());
    auto* sphere = dynamic_cast<engine::SphereCollider*>(colliders[1]);
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->radius(), 0.25f);
    // "enabled": false still creates the collider, merely switched off, so it counts among the
    // five.
    EXPECT_FALSE(sphere->enabled());
    auto* capsule = dynamic_cast<engine::CapsuleCollider*>(colliders[2]);
    ASSERT_NE(capsule, nullptr);
    EXPECT_FLOAT_EQ(capsule->height(), 3);
    // "convex" and "mesh" both become a MeshCollider; the convex() flag is what tells them apart,
    // here true and for the last collider false.
    auto* convex = dynamic_cast<engine::MeshCollider*>(colliders[3]);
    ASSERT_NE(convex, nullptr);
    EXPECT_TRUE(convex->convex());
    EXPECT_EQ(convex->sharedMesh()->vertices.size(), 4u);
    auto* mesh = dynamic_cast<engine::MeshCollider*>(colliders[4]);
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->convex());
    // The indices must arrive unchanged and in order, since their order sets which way a triangle
    // faces.
    EXPECT_EQ(mesh->sharedMesh()->triangles, (std::vector<int>{0, 1, 2}));

    ASSERT_EQ(built.gridCreators.size(), 1u);
    GridCreator* creator = built.gridCreators[0];
    // The id string has become a reference to the built object itself.
    EXPECT_EQ(creator->Terrain.Get(), built.objects[0]);
    EXPECT_FLOAT_EQ(creator->CreateConfig.Step, 0.25f);
    EXPECT_FLOAT_EQ(creator->CreateConfig.xLen, 10);
    // zLen is absent from the JSON, so 200 is the default. A partial CreateConfig replaces just
    // the keys it names.
    EXPECT_FLOAT_EQ(creator->CreateConfig.zLen, 200);
    EXPECT_FLOAT_EQ(creator->CreateConfig.WalkableAngle, 45);
}

// Every fault here must be found while parsing, because ErrorOf never calls BuildScene. That
// includes unresolved parents, unknown Terrain ids and grids with too many cells, so a bad file is
// refused before a World is touched.
TEST(SceneDescription, BadFilesNameTheFileAndThePathOfTheFault) {
    // Some rows differ in subtle ways. 1e400 overflows in the JSON parser and is reported at the
    // root $, while 1e300 parses and then fails the range check at its own path. A parent must
    // come earlier in the array, so naming the later "b" fails. For the cell limit, 100 / 0.015625
    // is 6400 cells a side, and 6400 * 6400 = 40960000 exceeds 16777216. The 20 nested brackets
    // must hit the depth limit before the complaint that the root is not an object.
    const struct {
        // error is the full message, compared exactly, so rewording a message or changing the list
        // of accepted keys or types means updating its row. The first two rows also contain the
        // JSON parser's own wording.
        std::string json, error;
    } cases[] = {
        {R"({"objects": [)",
         "scenes/town.json: $: not valid JSON: parse error at line 1, column 14: syntax error while parsing "
         "value - unexpected "
         "end of input; expected '[', '{', or a literal"},
        {R"({"objects": [{"position": [1e400, 0, 0]}]})",
         "scenes/town.json: $: not valid JSON: number overflow parsing '1e400'"},
        {R"([])", "scenes/town.json: $: expected an object, got an array of 0"},
        {R"({})", "scenes/town.json: $: missing \"objects\""},
        {R"({"objects": {}})", "scenes/town.json: $.objects: expected an array, got an object"},
        {R"({"objects": [], "extra": 1})",
         "scenes/town.json: $.extra: unknown key (expected one of \"name\", \"objects\")"},
        {R"({"name": "", "objects": []})", "scenes/town.json: $.name: a scene needs a name"},
        {R"({"objects": [{"name": 5}]})",
         "scenes/town.json: $.objects[0].name: expected a string, got the number 5"},
        {R"({"objects": [{"layer": 32}]})",
         "scenes/town.json: $.objects[0].layer: 32 is outside the range 0 to 31"},
        {R"({"objects": [{"layer": 1.5}]})",
         "scenes/town.json: $.objects[0].layer: expected a whole number, got the number 1.5"},
        {R"({"objects": [{"active": 1}]})",
         "scenes/town.json: $.objects[0].active: expected true or false, got the number 1"},
        {R"({"objects": [{"position": [1, 2]}]})",
         "scenes/town.json: $.objects[0].position: expected an array of 3 numbers, got an array of 2"},
        {R"({"objects": [{"position": [1, 2, 1e300]}]})",
         "scenes/town.json: $.objects[0].position[2]: 1e+300 is outside the range -1000000 to 1000000"},
        {R"({"objects": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
         "scenes/town.json: $.objects[0].parent: no earlier object has the id \"b\""},
        {R"({"objects": [{"name": "a"}, {"name": "a"}, {"parent": "a"}]})",
         "scenes/town.json: $.objects[2].parent: more than one earlier object has the id \"a\"; give them "
         "distinct "
         "\"id\"s"},
        {R"({"objects": [{"colliders": [{"size": [1, 1, 1]}]}]})",
         "scenes/town.json: $.objects[0].colliders[0]: missing \"type\" (box, sphere, capsule, convex or "
         "mesh)"},
        {R"({"objects": [{"colliders": [{"type": "cone"}]}]})",
         "scenes/town.json: $.objects[0].colliders[0].type: unknown collider type \"cone\" (expected box, "
         "sphere, "
         "capsule, convex or mesh)"},
        {R"({"objects": [{"colliders": [{"type": "box", "radius": 1}]}]})",
         "scenes/town.json: $.objects[0].colliders[0].radius: unknown key (expected one of \"type\", "
         "\"trigger\", "
         "\"enabled\", \"center\", \"size\")"},
        {R"({"objects": [{"colliders": [{"type": "box", "size": [1, -1, 1]}]}]})",
         "scenes/town.json: $.objects[0].colliders[0].size[1]: -1 is negative"},
        {R"({"objects": [{"colliders": [{"type": "mesh", "vertices": [[0,0,0]]}]}]})",
         "scenes/town.json: $.objects[0].colliders[0]: missing \"triangles\""},
        {R"({"objects": [{"colliders": [{"type": "mesh", "vertices": [[0,0,0]], "triangles": [0, 0]}]}]})",
         "scenes/town.json: $.objects[0].colliders[0].triangles: 2 indices are not whole triangles (three "
         "each)"},
        {R"({"objects": [{"colliders": [{"type": "mesh", "vertices": [[0,0,0], [1,0,0]], "triangles": [0, 1, 2]}]}]})",
         "scenes/town.json: $.objects[0].colliders[0].triangles[2]: 2 is outside the range 0 to 1"},
        {R"({"objects": [{"colliders": [{"type": "convex", "vertices": [[0,0,"x"]]}]}]})",
         "scenes/town.json: $.objects[0].colliders[0].vertices[0][2]: expected a number, got a string"},
        {R"({"objects": [{"components": [{"type": "Baker"}]}]})",
         "scenes/town.json: $.objects[0].components[0].type: unknown component \"Baker\" (expected "
         "GridCreator, DynamicCreator, DynamicCreator_StepSetting, Group, Cube, Cylinder, RandomMapCreator or "
         "RandomMapCreator_JointSetting)"},
        {R"({"objects": [{"components": [{"type": "GridCreator", "Terrain": "nowhere"}]}]})",
         "scenes/town.json: $.objects[0].components[0].Terrain: no object has the id \"nowhere\""},
        {R"({"objects": [{"components": [{"type": "GridCreator", "CreateConfig": {"Step": 0}}]}]})",
         "scenes/town.json: $.objects[0].components[0].CreateConfig.Step: the cell size must be above 0"},
        {R"({"objects": [{"components": [{"type": "GridCreator", "CreateConfig": {"Step": 0.015625, "xLen": 100, "zLen": 100}}]}]})",
         "scenes/town.json: $.objects[0].components[0].CreateConfig: xLen and zLen at this Step allow "
         "40960000 "
         "cells; at most 16777216 can be baked"},
        {R"({"objects": [{"components": [{"type": "GridCreator", "CreateConfig": {"MaxHeightThatCanWalk": 1}}]}]})",
         "scenes/town.json: $.objects[0].components[0].CreateConfig.MaxHeightThatCanWalk: unknown key "
         "(expected one "
         "of \"StartX\", \"StartZ\", \"xLen\", \"zLen\", \"Step\", \"WalkableAngle\")"},
        {std::string(20, '[') + std::string(20, ']'), "scenes/town.json: $: nested deeper than 16 levels"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // JSON shows which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.json), c.error) << c.json;
}

// Covers what loading from disk adds to parsing: a file that cannot be opened, a limit on size,
// and a scene name taken from the real path.
TEST(SceneDescription, FileLoadingIsBounded) {
    testsupport::TempDir dir;
    // A missing file raises the same SceneError as bad content, so callers need a single handler.
    EXPECT_THROW(LoadSceneDescription(dir.path() / "missing.json"), SceneError);
    // The padding alone equals the limit, and the 27 characters of JSON around it push the file
    // just over. The text is otherwise well formed and has its "objects", so size is the reason
    // for refusal.
    const auto big = dir.Write(
        "big.json", R"({"objects": [], "name": ")" + std::string(SceneLimits::kMaxFileBytes, 'x') + "\"}");
    try {
        LoadSceneDescription(big);
        // Runs only if the load returned. FAIL leaves the test function without throwing, so the
        // handler below does not swallow it.
        FAIL();
    } catch (const SceneError& e) {
        // The message carries the path as it was passed in but no JSON path, since the fault
        // concerns the file as a whole.
        EXPECT_EQ(std::string(e.what()), big.string() + ": larger than 16777216 bytes");
    }
    const auto good = dir.Write("harbour.json", R"({"objects": [{"name": "terrain"}]})");
    // The temporary directory and the extension are both dropped from the fallback name.
    EXPECT_EQ(LoadSceneDescription(good).name, "harbour");
}
