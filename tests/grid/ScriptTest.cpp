// What the scripts see of the grid loader: the private-shape setting record,
// the shape lookup and the private load with its completion callback.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "GridFixtures.h"
#include "engine/lua/Class.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "grid/files/wrap_GridLoader.h"
#include "tests/support/ScriptProbe.h"

using namespace Brisel;

namespace {

// Runs scripts against the grid loader and reads the results back as strings. The fixture
// registers the bindings, sends file names to a scratch directory and ties the script runtime to
// the world's tick, so a load started by a script moves on only while a test ticks the world. The
// load test packs shapes into an archive, writes it to that directory and then polls script or
// loader state. LoaderHost adds nothing to its base; it gives scripts a component to pass as the
// load's host.
class LoaderHost : public engine::GameBehaviour {};

class GridScriptTest : public ::testing::Test {
protected:
    GridScriptTest() {
        engine::ComponentTypes::Register<LoaderHost>("GridLoaderHost");
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), GetGridBindList());
        engine::lua::Class<LoaderHost, engine::GameBehaviour>(rt.State(), "GridTest.LoaderHost").finish();
        world.SetScriptTickHook([this](float dt) { rt.Tick(dt); });
        std::filesystem::create_directories(dir);
        previousResolve = GridLoader::ResolvePath;
        // The resolver is shared by the whole process, so the destructor must put the old one
        // back. The lambda holds its own copy of the directory and does not depend on the
        // fixture's lifetime.
        GridLoader::ResolvePath = [d = dir](std::string_view name) {
            return (d / std::string(name)).string();
        };
    }
    std::function<std::string(std::string_view)> previousResolve;  // Restored afterwards.
    ~GridScriptTest() override {
        GridLoader::ResolvePath = previousResolve;
        std::filesystem::remove_all(dir);
    }
    // A failed ASSERT leaves only this helper: the test is marked failed, but its body carries on.
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)); }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }

    gridtest::ColliderMapsReset reset;
    engine::World world;
    engine::lua::ScriptRuntime rt;
    // Built from rt, so it must stay declared after it.
    testsupport::ScriptProbe lua{rt};
    // The process id keeps test processes running at the same time out of each other's directory.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("grid_script_" + std::to_string(::getpid()));
};

std::vector<std::uint8_t> ShapeArchive(std::initializer_list<std::string> names) {
    std::vector<engine::Zip::Entry> entries;
    for (const std::string& n : names) {
        auto s = ColliderFile::Shape::Make(1, 1, 0.5f, 0, 0, 0);
        s.Column(0, 0).push_back({1, 0});
        entries.push_back({n, ColliderFile::Write(s), true});
    }
    return engine::Zip::Write(entries);
}

}  // namespace

TEST_F(GridScriptTest, SettingRecordIsFilledFieldByField) {
    Run(R"(
        s = Brisel.PrivateColliderSetting()
        s.colliderFileName = "blockcfg/randommap.colliders"
        s.requiredColliderNames = {"piece_a", "piece_b"}
    )");
    EXPECT_EQ(Eval("s.colliderFileName"), "blockcfg/randommap.colliders");
    EXPECT_EQ(Eval("s.requiredColliderNames.Length"), "2");
    // Items count from 0 here, unlike Lua tables: index 1 is the second name.
    EXPECT_EQ(Eval("s.requiredColliderNames:getItem(1)"), "piece_b");
}

TEST_F(GridScriptTest, PrivateLoadCallsBackAndShapesCanBeLookedUp) {
    const auto zip = ShapeArchive({"a", "b"});
    // The temporary stream closes at the end of this statement, so the archive is fully on disk
    // before the script asks for it.
    std::ofstream(dir / "private.colliders", std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
    // host and done are globals because later chunks read them; s is local to its chunk.
    Run(R"(
        host = GameObject("loader"):AddComponent("GridLoaderHost")
        local s = Brisel.PrivateColliderSetting()
        s.colliderFileName = "private.colliders"
        s.requiredColliderNames = {"a"}
        done = 0
        Brisel.GridLoader.LoadPrivateCollider(host, s, function() done = done + 1 end)
    )");
    // Stops at the first callback or after 10 ticks, so a load that never finishes fails the check
    // below instead of hanging.
    for (int i = 0; i < 10 && Eval("done") == "0"; ++i)
        world.Tick(0.02f);
    EXPECT_EQ(Eval("done"), "1");
    EXPECT_EQ(Eval("Brisel.GridLoader.GetDynamicCollider('a') ~= nil"), "true");
    // The archive holds "b" too, but only required names become available.
    EXPECT_EQ(Eval("Brisel.GridLoader.GetDynamicCollider('b') == nil"), "true");
    // Without a callback the load still runs.
    Run(R"(
        local s = Brisel.PrivateColliderSetting()
        s.colliderFileName = "private.colliders"
        s.requiredColliderNames = {"b"}
        Brisel.GridLoader.LoadPrivateCollider(host, s, nil)
    )");
    // With no callback to count, the lookup itself shows when the load is done.
    for (int i = 0; i < 10 && !GridLoader::GetDynamicCollider("b"); ++i)
        world.Tick(0.02f);
    EXPECT_EQ(Eval("Brisel.GridLoader.GetDynamicCollider('b') ~= nil"), "true");
    // The second load replaces the first one's shapes instead of adding to them.
    EXPECT_EQ(Eval("Brisel.GridLoader.GetDynamicCollider('a') == nil"), "true");
}
