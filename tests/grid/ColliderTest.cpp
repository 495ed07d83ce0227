// Collider archives and dynamic shapes: the entry layout, the anchor and
// broad-phase radius, placed objects and their transforms, the shared and
// private shape maps.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GridFixtures.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>

using namespace Brisel;
using engine::Vec3;

namespace {

const float kPi = 3.14159265f;

// A 4 x 4 shape of step 0.5 whose grid starts two cells before the origin
// (anchor (-1, y, -1)); cell (2, 2) holds one slab [0, 1].
ColliderFile::Shape DoorShape(float originOffsetY = 0) {
    // The offsets count cells from the grid's corner to the origin, so the anchor is -2 * 0.5 = -1
    // on both axes and the grid spans -1 to 1.
    auto s = ColliderFile::Shape::Make(4, 4, 0.5f, 2, 2, originOffsetY);
    // Slab heights include the baked height: with an offset of 10 the slab is stored as [10, 11],
    // and placing the object takes the 10 off again.
    s.Column(2, 2).push_back({originOffsetY + 1, originOffsetY});
    return s;
}

// The reader is named after archive and entry, since that full name is what load errors quote.
std::shared_ptr<DynamicCollider> Read(const std::vector<std::uint8_t>& bytes,
                                      const std::string& name = "door") {
    ByteReader br(bytes, "dynamic.colliders/" + name);
    return GridLoader::readDynamicCollider(br, name);
}

// Packs each shape as a deflated entry and keeps the order given, which the visiting-order test
// depends on.
std::vector<std::uint8_t> Archive(std::vector<std::pair<std::string, ColliderFile::Shape>> shapes) {
    std::vector<engine::Zip::Entry> entries;
    for (auto& [name, shape] : shapes)
        entries.push_back({name, ColliderFile::Write(shape), true});
    return engine::Zip::Write(entries);
}

// Top of the highest slab of the merged column at (x, z).
std::vector<std::pair<float, float>> Column(const GridScene& scene, float x, float z,
                                            ExcludedUuid ex = std::nullopt) {
    CubeArrayPtr column = scene.GetCubeArray(x, z, 1.5f, ex);
    // Every slab of the column is copied out as a (bottom, top) pair, in the column's order, so a
    // test can compare the whole column at once. No slabs gives an empty list.
    std::vector<std::pair<float, float>> out;
    for (const CompositedCube* c : column->cubeArray)
        out.push_back({c->bottomY, c->topY});
    return out;
}

}  // namespace

TEST(ColliderFormat, HandWrittenEntry) {
    const std::vector<std::uint8_t> bytes = {
        0xFE, 0xFF,              // OriginOffsetIndexX -2
        0x03, 0x00,              // OriginOffsetIndexZ 3
        0x00, 0x00, 0x20, 0x41,  // OriginOffsetY 10
        0x00, 0x00, 0x00, 0x3F,  // Step 0.5
        0x01, 0x00,              // CountX 1
        0x02, 0x00,              // CountZ 2
        0x00,                    // column (0,0) empty
        0x02,                    // column (0,1): two slabs
        0x2C, 0x01, 0x9C, 0xFF,  //   top 3.00, bottom -1.00
        0xE8, 0x03, 0x20, 0x03,  //   top 10.00, bottom 8.00
    };
    auto shape = Read(bytes);
    EXPECT_EQ(shape->name, "door");
    // The anchor is the negated index times the step: -(-2) * 0.5 = 1 and -3 * 0.5 = -1.5. Its
    // height is the baked height, unscaled.
    EXPECT_EQ(shape->anchor, Vec3(1.0f, 10.0f, -1.5f));
    EXPECT_EQ(shape->collider.gridCountX, 1);
    EXPECT_EQ(shape->collider.gridCountZ, 2);
    EXPECT_TRUE(shape->collider.GetCubeArray(0, 0).empty());
    const auto column = shape->collider.GetCubeArray(0, 1);
    ASSERT_EQ(column.size(), 2u);
    // Here top and bottom are both stored, as signed hundredths: 0x012C is 300 and 0xFF9C is -100.
    // Block files store an unsigned top and a thickness instead. The heights come out as stored,
    // without the baked 10 taken off.
    EXPECT_FLOAT_EQ(column[0].topY, 3);
    EXPECT_FLOAT_EQ(column[0].bottomY, -1);
    EXPECT_FLOAT_EQ(column[1].topY, 10);
    EXPECT_FLOAT_EQ(column[1].bottomY, 8);
    // The writer produces the same bytes. Truncation toward zero after adding
    // 0.005 makes a bottom of -1 come out as -0.99, so the description says -1.006.
    auto s = ColliderFile::Shape::Make(1, 2, 0.5f, -2, 3, 10);
    // (-1.006 + 0.005) * 100 = -100.1, which truncates to the -100 in the bytes above.
    s.Column(0, 1) = {{3, -1.006f}, {10, 8}};
    EXPECT_EQ(ColliderFile::Write(s), bytes);
}

TEST(ColliderFormat, HeightEncodingTruncatesTowardZero) {
    // (1.234 + 0.005) * 100 = 123.9, cut to 123. For positive heights the added half hundredth
    // makes truncation act as rounding; for negative ones it does not, as the next line shows.
    EXPECT_EQ(ColliderFile::EncodeHeight(1.234f), 123);
    EXPECT_EQ(ColliderFile::EncodeHeight(-1.0f), -99);  // (-1 + 0.005) * 100 = -99.5
    EXPECT_EQ(ColliderFile::EncodeHeight(-0.004f), 0);
    // 40000 is beyond the 32767 a signed 16-bit field can hold, and NaN has no integer value at
    // all. Both must throw before the conversion.
    EXPECT_THROW(ColliderFile::EncodeHeight(400.0f), std::invalid_argument);
    EXPECT_THROW(ColliderFile::EncodeHeight(std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
}

TEST(ColliderFormat, BadHeadersAndShortEntriesAreLoadErrors) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float step;
        float originY;
        std::uint16_t countX, countZ;
        int columnBytes;
        const char* expect;
    };
    // Step has to be above 0 and the baked height a number. "cannot fit" compares the column count
    // with the bytes left, at one count byte or more per column: 2 x 2 columns need 4 bytes and
    // get 1.
    const Case cases[] = {
        {0, 0, 1, 1, 1, "cell size"},         {-1, 0, 1, 1, 1, "cell size"},
        {nan, 0, 1, 1, 1, "cell size"},       {0.5f, nan, 1, 1, 1, "baked height"},
        {0.5f, 0, 300, 300, 5, "cannot fit"}, {0.5f, 0, 2, 2, 1, "cannot fit"},
    };
    for (const Case& c : cases) {
        ByteWriter w;
        w.WriteInt16(0);
        w.WriteInt16(0);
        // Unlike a block file, this header has no version, and the baked height comes before the
        // step. The 16 bytes are indices, height, step and counts.
        w.WriteSingle(c.originY);
        w.WriteSingle(c.step);
        w.WriteUInt16(c.countX);
        w.WriteUInt16(c.countZ);
        for (int i = 0; i < c.columnBytes; ++i)
            w.WriteByte(0);
        try {
            Read(w.bytes);
            ADD_FAILURE() << c.expect;
        } catch (const GridLoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("dynamic.colliders/door"), std::string::npos) << e.what();
        }
    }
    // The whole entry is 16 header bytes, 16 count bytes and 4 for the one slab. Each of the 36
    // shorter prefixes, the empty one included, must throw.
    const auto bytes = ColliderFile::Write(DoorShape());
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(
            Read(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n))),
            GridLoadError)
            << n;
}

TEST(DynamicColliderShape, AnchorAndBroadPhaseRadius) {
    auto shape = Read(ColliderFile::Write(DoorShape()));
    EXPECT_EQ(shape->anchor, Vec3(-1, 0, -1));
    // The squared distance from the origin to the farthest grid corner: the grid spans -1 to 1, so
    // 1 + 1 = 2. Empty cells count as well.
    EXPECT_FLOAT_EQ(shape->squaredRadius, 2.0f);
    DynamicObject o(1, shape, Vec3(0, 0, 0), Vec3(0, 0, 1));
    // The test compares squares: 1.4 * 1.4 = 1.96 lies within 2, 1.5 * 1.5 = 2.25 does not.
    EXPECT_TRUE(o.BroadphaseCollider(1.4f, 0));
    EXPECT_FALSE(o.BroadphaseCollider(1.5f, 0));
    EXPECT_TRUE(o.BroadphaseCollider(1.0f, 1.0f));  // exactly on the circle
    // A shape off to one side: the farthest corner decides.
    auto side = ColliderFile::Shape::Make(2, 1, 1.0f, -1, 0, 0);  // anchor (1, 0, 0), spans x 1..3, z 0..1
    // The farthest corner is (3, 1), so 9 + 1 = 10. Half the grid's diagonal would be too small,
    // because the circle is centred on the origin and not on the grid.
    EXPECT_FLOAT_EQ(Read(ColliderFile::Write(side))->squaredRadius, 10.0f);
}

TEST(DynamicObjectPlacement, SlabStandsWhereTheShapeIsPlaced) {
    // The shape maps are static members of GridLoader and would otherwise carry over from one test
    // to the next.
    gridtest::ColliderMapsReset reset;
    GridLoader::ApplySharedColliderArchive(Archive({{"door", DoorShape()}, {"tower", DoorShape(10)}}),
                                           "blockcfg/dynamic.colliders");
    // The ground has no slabs, so whatever a merged column holds comes from the placed objects.
    auto scene = gridtest::MakeScene(BlockFile::Map::Make(40, 40, 0.5f, 0.87f));
    // Shape cell (2,2) is the local square [0, 0.5) around the origin's +X+Z side.
    ASSERT_NE(scene->dynamicObjects.Add(7, "door", Vec3(10, 2, 10), Vec3(0, 0, 1)), nullptr);
    using Slabs = std::vector<std::pair<float, float>>;
    // The cell covers 10 to 10.5 on both axes, and its slab [0, 1] is lifted by the object's
    // height of 2.
    EXPECT_EQ(Column(*scene, 10.25f, 10.25f), (Slabs{{2, 3}}));
    // 9.75 falls in shape cell (1, 2), which is empty.
    EXPECT_EQ(Column(*scene, 9.75f, 10.25f), Slabs{});
    // Turned by a quarter turn (facing +X) the same slab stands at (10.25, 9.75).
    scene->dynamicObjects.setPosition(7, "ignored", Vec3(10, 2, 10), Vec3(1, 0, 0));
    EXPECT_NEAR(scene->dynamicObjects.Get(7)->radiansAngle, kPi / 2, 1e-6);
    // The quarter turn takes the local centre (0.25, 0.25) to (0.25, -0.25), hence z = 10 - 0.25.
    EXPECT_EQ(Column(*scene, 10.25f, 9.75f), (Slabs{{2, 3}}));
    EXPECT_EQ(Column(*scene, 10.25f, 10.25f), Slabs{});
    // Excluding the object (by id) leaves it out.
    EXPECT_EQ(Column(*scene, 10.25f, 9.75f, 7), Slabs{});

    // A shape baked at height 10: placed at 10 its slab is [10, 11]; at 12, [12, 13].
    scene->dynamicObjects.Add(8, "tower", Vec3(5, 10, 5), Vec3(0, 0, 1));
    EXPECT_EQ(Column(*scene, 5.25f, 5.25f), (Slabs{{10, 11}}));
    scene->dynamicObjects.setPosition(8, "tower", Vec3(5, 12, 5), Vec3(0, 0, 1));
    EXPECT_EQ(Column(*scene, 5.25f, 5.25f), (Slabs{{12, 13}}));
    // The query is at the centre of the cell, so the result is exactly the slab's top and no
    // neighbour is blended in.
    EXPECT_FLOAT_EQ(scene->GetLerp(5.25f, 13, 5.25f, std::nullopt), 13);
    EXPECT_EQ(scene->GetTerrainType(5.25f, 13, 5.25f, std::nullopt), GridCube::TERRAIN_TYPE_DYNAMIC);
    // Objects are sampled at the cell centre, not the query point.
    EXPECT_EQ(Column(*scene, 5.01f, 5.49f), (Slabs{{12, 13}}));
}

TEST(DynamicObjectPlacement, LerpOverAShapeInItsOwnHeightFrame) {
    gridtest::ColliderMapsReset reset;
    auto ramp = ColliderFile::Shape::Make(2, 1, 1.0f, 0, 0, 0);  // anchor (0, 0, 0)
    ramp.Column(0, 0).push_back({1, 0});
    // Cell centres are at x 0.5 and 1.5 with tops 1 and 2. Placed at height 5, the tops stand at 6
    // and 7.
    ramp.Column(1, 0).push_back({2, 0});
    GridLoader::ApplySharedColliderArchive(Archive({{"ramp", ramp}}), "shared");
    DynamicObject o(1, GridLoader::GetDynamicCollider("ramp"), Vec3(0, 5, 0), Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(o.GetLerpY(0.5f, 6, 0.5f, 2), 6);     // centre of cell 0
    // x = 1.0 is midway between the two centres, so the result is (6 + 7) / 2 = 6.5. Query and
    // result are world heights, although the shape is sampled in its own frame.
    EXPECT_FLOAT_EQ(o.GetLerpY(1.0f, 6, 0.5f, 2), 6.5f);  // halfway to cell 1
    EXPECT_FLOAT_EQ(o.GetLerpY(0.5f, 20, 0.5f, 2), 20);   // nothing within reach: y
}

TEST(DynamicObjects, AddRefusesUnknownNamesAndDuplicateIds) {
    gridtest::ColliderMapsReset reset;
    GridLoader::ApplySharedColliderArchive(Archive({{"door", DoorShape()}}), "shared");
    DynamicObjects objects;
    // An unknown shape name is reported by a null result, and no object is left behind under the
    // id.
    EXPECT_EQ(objects.Add(1, "missing", Vec3(0), Vec3(0, 0, 1)), nullptr);
    EXPECT_EQ(objects.Count(), 0u);
    DynamicObject* first = objects.Add(1, "door", Vec3(1, 0, 0), Vec3(0, 0, 1));
    ASSERT_NE(first, nullptr);
    // A duplicate id is treated as a caller's error and throws. The object already there keeps its
    // position, as the checks below show.
    EXPECT_THROW(objects.Add(1, "door", Vec3(5, 0, 0), Vec3(0, 0, 1)), std::invalid_argument);
    EXPECT_EQ(objects.Count(), 1u);
    EXPECT_EQ(objects.Get(1)->position, Vec3(1, 0, 0));
    EXPECT_EQ(objects.setPosition(2, "door", Vec3(3, 0, 0), Vec3(0, 0, 1))->uuid, 2);  // absent: placed
    // The result says whether there was anything to remove, so a second call is harmless and
    // returns false.
    EXPECT_TRUE(objects.Remove(1));
    EXPECT_FALSE(objects.Remove(1));
    // Id 2 is present, so the unknown name does not matter and the object just moves.
    EXPECT_EQ(objects.setPosition(2, "missing", Vec3(4, 0, 0), Vec3(0, 0, 1))->position, Vec3(4, 0, 0));
}

TEST(ColliderMaps, PrivateShapesComeFirstAndAreCarriedOver) {
    gridtest::ColliderMapsReset reset;
    // Lookups have to cope with maps that were never loaded and give null.
    EXPECT_EQ(GridLoader::GetDynamicCollider("a"), nullptr);  // no maps at all
    // The baked heights serve as labels: anchor.y 1 or 3 means the shared archive, 11, 12 or 14
    // the private one.
    GridLoader::ApplySharedColliderArchive(Archive({{"a", DoorShape(1)}, {"c", DoorShape(3)}}), "shared");
    const auto sharedA = GridLoader::GetDynamicCollider("a");
    ASSERT_NE(sharedA, nullptr);

    const auto privateArchive = Archive({{"a", DoorShape(11)}, {"b", DoorShape(12)}, {"d", DoorShape(14)}});
    PrivateColliderSetting setting{"private", {"a", "d"}};
    // A private load has two steps. BeginPrivateLoad sets up the new map, carrying over shapes
    // already held, and returns the names still to be read; that list then goes to
    // ApplyPrivateColliderArchive.
    auto toLoad = GridLoader::BeginPrivateLoad(setting);
    EXPECT_EQ(toLoad, (std::vector<std::string>{"a", "d"}));
    GridLoader::ApplyPrivateColliderArchive(privateArchive, "private", toLoad);
    const auto privateA = GridLoader::GetDynamicCollider("a");
    EXPECT_FLOAT_EQ(privateA->anchor.y, 11);  // a name in both maps resolves to the private shape
    EXPECT_FLOAT_EQ(GridLoader::GetDynamicCollider("c")->anchor.y, 3);
    EXPECT_EQ(GridLoader::GetDynamicCollider("b"), nullptr);  // not required, not read

    // Requiring a and b: a is carried over (the same shape), only b is read, d is dropped.
    setting.requiredColliderNames = {"a", "b"};
    toLoad = GridLoader::BeginPrivateLoad(setting);
    EXPECT_EQ(toLoad, (std::vector<std::string>{"b"}));
    GridLoader::ApplyPrivateColliderArchive(privateArchive, "private", toLoad);
    // The pointers are compared, not the contents: "a" must be the very same shape and not a
    // second copy read from the archive.
    EXPECT_EQ(GridLoader::GetDynamicCollider("a"), privateA);
    EXPECT_FLOAT_EQ(GridLoader::GetDynamicCollider("b")->anchor.y, 12);
    EXPECT_EQ(GridLoader::GetDynamicCollider("d"), nullptr);
    EXPECT_EQ(GridLoader::privateColliderMap->size(), 2u);

    // An empty list leaves an empty private map; lookups fall back to the shared one.
    setting.requiredColliderNames.clear();
    EXPECT_TRUE(GridLoader::BeginPrivateLoad(setting).empty());
    // An empty private map is not the same as none: the map exists, but every lookup passes on to
    // the shared one.
    ASSERT_NE(GridLoader::privateColliderMap, nullptr);
    EXPECT_TRUE(GridLoader::privateColliderMap->empty());
    EXPECT_EQ(GridLoader::GetDynamicCollider("a"), sharedA);
    GridLoader::DropPrivateColliders();
    EXPECT_EQ(GridLoader::GetDynamicCollider("a"), sharedA);
}

TEST(ColliderMaps, FailuresLeaveTheSharedMapAsItWas) {
    gridtest::ColliderMapsReset reset;
    GridLoader::ApplySharedColliderArchive(Archive({{"a", DoorShape(1)}}), "shared");
    const auto before = GridLoader::colliderMap;
    // A damaged entry stops the read; the old map stays.
    std::vector<engine::Zip::Entry> bad = {{"b", ColliderFile::Write(DoorShape())}, {"c", {1, 2, 3}}};
    EXPECT_THROW(GridLoader::ApplySharedColliderArchive(engine::Zip::Write(bad), "shared"), GridLoadError);
    // The same map object is still in place, so a failed read neither swaps nor rebuilds it.
    EXPECT_EQ(GridLoader::colliderMap, before);
    EXPECT_THROW(GridLoader::ApplySharedColliderArchive(std::vector<std::uint8_t>{1, 2, 3}, "shared"),
                 GridLoadError);
    EXPECT_EQ(GridLoader::colliderMap, before);
    engine::LogCapture capture;
    // A failed download is only logged. The text is compared in full, so a change to its wording
    // has to be made here too.
    GridLoader::LogColliderFetchError("blockcfg/dynamic.colliders", "404 Not Found");
    EXPECT_EQ(
        capture.Texts(engine::LogType::Error),
        (std::vector<std::string>{"[err]: Load File [blockcfg/dynamic.colliders] Error. 404 Not Found"}));
    // A successful read replaces the map whole.
    GridLoader::ApplySharedColliderArchive(Archive({{"z", DoorShape()}}), "shared");
    // "a" is gone because the new archive does not contain it: shared maps are replaced and not
    // merged.
    EXPECT_EQ(GridLoader::GetDynamicCollider("a"), nullptr);
    EXPECT_NE(GridLoader::GetDynamicCollider("z"), nullptr);
}

TEST(ColliderMaps, EntriesAreVisitedInArchiveOrderAndReadOnlyOnDemand) {
    // The names are deliberately out of alphabetical order, so a visit in sorted order would be
    // noticed.
    const auto zip = Archive({{"b", DoorShape()}, {"a", DoorShape()}, {"c", DoorShape()}});
    std::vector<std::string> names;
    std::size_t bytesRead = 0;
    GridLoader::ForeachZipEntry(zip, "shared", [&](const std::string& name, engine::Zip::EntryReader& entry) {
        names.push_back(name);
        // The callback gets a reader and not the data, so the entries it passes over without
        // ReadAll can be skipped.
        if (name == "a") bytesRead = entry.ReadAll().size();
    });
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(bytesRead, ColliderFile::Write(DoorShape()).size());
}

namespace {

struct Host : engine::GameBehaviour {};

// Archives written to a temporary folder and fetched from there by name.
struct ArchiveFolder {
    // The process id keeps test runs going on at the same time out of each other's folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("grid_colliders_" + std::to_string(::getpid()));
    std::function<std::string(std::string_view)> previousResolve;  // Restored afterwards.
    ArchiveFolder() {
        std::filesystem::create_directories(dir);
        previousResolve = GridLoader::ResolvePath;
        // ResolvePath is a replaceable function shared by all loads. The lambda holds its own copy
        // of the folder, so it does not depend on this object's address.
        GridLoader::ResolvePath = [d = dir](std::string_view name) {
            return (d / std::string(name)).string();
        };
    }
    // The old resolver goes back before the folder is deleted, so no name resolves into a folder
    // that no longer exists.
    ~ArchiveFolder() {
        GridLoader::ResolvePath = previousResolve;
        std::filesystem::remove_all(dir);
    }
    void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a load opens it. Binary mode keeps the bytes unchanged on every
        // platform.
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// Ticks until the task ends; the number of frames it took.
int RunToEnd(engine::World& world, const engine::TaskHandle& handle) {
    int frames = 0;
    // Stops after 20 frames so that a stuck load cannot hang the test. Callers check for a result
    // below 20 to tell a finished load from a stuck one.
    while (handle.IsRunning() && frames < 20) {
        world.Tick(0.02f);
        ++frames;
    }
    return frames;
}

}  // namespace

TEST(ColliderLoads, ArchivesAreFetchedFromTheResourceRegistryPath) {
    // Checks the resolver that is in place when no ArchiveFolder has replaced it.
    EXPECT_EQ(GridLoader::ResolvePath("scene.collider"), ResUpdater::Res::GetResPath("scene.collider"));
}

TEST(ColliderLoads, SharedLoadFetchesAndReplacesTheSharedMap) {
    gridtest::ColliderMapsReset reset;
    ArchiveFolder folder;
    folder.Put("dynamic.colliders", Archive({{"cart", DoorShape(2)}}));
    engine::World world;
    Host* host = world.CreateGameObject("loader")->AddComponent<Host>();
    auto handle = host->StartCoroutine(GridLoader::LoadDynamicColliderIf("dynamic.colliders"));
    EXPECT_LT(RunToEnd(world, handle), 20);
    ASSERT_NE(GridLoader::GetDynamicCollider("cart"), nullptr);
    EXPECT_FLOAT_EQ(GridLoader::GetDynamicCollider("cart")->anchor.y, 2);
    // A failed fetch is logged and keeps the map.
    const auto before = GridLoader::colliderMap;
    engine::LogCapture capture;
    // This name was never put into the folder, so the fetch itself fails and there is no archive
    // to read.
    handle = host->StartCoroutine(GridLoader::LoadDynamicColliderIf("missing.colliders"));
    RunToEnd(world, handle);
    EXPECT_EQ(GridLoader::colliderMap, before);
    const auto errors = capture.Texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 tests for a prefix. The reason after it comes from the failed fetch
    // and is left open.
    EXPECT_EQ(errors[0].rfind("[err]: Load File [missing.colliders] Error. ", 0), 0u) << errors[0];
}

TEST(ColliderLoads, PrivateLoadReadsOnlyWhatTheSceneRequires) {
    gridtest::ColliderMapsReset reset;
    ArchiveFolder folder;
    folder.Put("private.colliders", Archive({{"a", DoorShape(1)}, {"b", DoorShape(2)}, {"c", DoorShape(3)}}));
    engine::World world;
    Host* host = world.CreateGameObject("loader")->AddComponent<Host>();
    int called = 0;
    // The callback counts its calls, so both a missing and a repeated call show up below.
    auto handle = GridLoader::LoadPrivateCollider(host, {"private.colliders", {"a", "c"}}, [&] { ++called; });
    EXPECT_LT(RunToEnd(world, handle), 20);
    EXPECT_EQ(called, 1);
    ASSERT_NE(GridLoader::privateColliderMap, nullptr);
    EXPECT_EQ(GridLoader::privateColliderMap->size(), 2u);
    // "b" is in the archive, but the scene did not ask for it and there is no shared map to fall
    // back on.
    EXPECT_EQ(GridLoader::GetDynamicCollider("b"), nullptr);
    // Nothing new to read: no fetch (the archive may even be gone), one frame.
    std::filesystem::remove(folder.dir / "private.colliders");
    const auto a = GridLoader::GetDynamicCollider("a");
    // "a" is already held, so nothing is left to read. A null callback is allowed.
    handle = GridLoader::LoadPrivateCollider(host, {"private.colliders", {"a"}}, nullptr);
    EXPECT_EQ(RunToEnd(world, handle), 1);
    // The shape is carried over as the same object, while "c" is dropped because it is no longer
    // required.
    EXPECT_EQ(GridLoader::GetDynamicCollider("a"), a);
    EXPECT_EQ(GridLoader::GetDynamicCollider("c"), nullptr);
    // An empty list leaves an empty private map.
    handle = GridLoader::LoadPrivateCollider(host, {"private.colliders", {}}, nullptr);
    // An empty list takes two frames, one more than the load above that had nothing new to read.
    EXPECT_EQ(RunToEnd(world, handle), 2);
    ASSERT_NE(GridLoader::privateColliderMap, nullptr);
    EXPECT_TRUE(GridLoader::privateColliderMap->empty());
}
