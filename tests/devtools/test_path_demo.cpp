// The path-finding demo: turn-boundary lines, paths with their boundaries
// and slow-down point, the manager's set-up and requests, the unit's
// re-requests and its walk along an L-shaped corridor, and the pathdemo tool.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/testcomponents/pathfinding/BlockFileForm.h"
#include "devtools/testcomponents/pathfinding/Line.h"
#include "devtools/testcomponents/pathfinding/Path.h"
#include "devtools/testcomponents/pathfinding/PathDemoSetting.h"
#include "devtools/testcomponents/pathfinding/PathfindingManager.h"
#include "devtools/testcomponents/pathfinding/PathfindingUnit.h"
#include "engine/app/Application.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/io/ZipArchive.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "tests/devtools/PathDemoFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace AStarPathfinding;
using engine::Vec2;
using engine::Vec3;

// Checks the path demo from the bottom up: boundary lines, paths made of them, the manager and a
// unit in a ticking world, the forms of block file, and last the command-line tool. In the world
// tests a scene load sets up the manager, which reads the scene's block file and answers requests
// at once. A unit takes its path in OnPathFound and walks it in later ticks until it stops
// following. Two-dimensional points hold the world's x and z. The block file and the streaming
// path must be in place before the scene loads.
TEST(PathDemoLine, SlopesOfLegsAlongTheAxes) {
    // The leg runs straight along z, so its slope would divide by zero; 100000 is used in its
    // place, and the line across it gets -1 / 100000.
    const Line alongZ(Vec2(0, 5), Vec2(0, 0));
    EXPECT_FLOAT_EQ(alongZ.gradientPerpendicular, 100000.0f);
    EXPECT_FLOAT_EQ(alongZ.gradient, -0.00001f);
    // Here the leg's slope is 0 and the line across it would have -1 / 0, so that one takes
    // 100000.
    const Line alongX(Vec2(5, 0), Vec2(0, 0));
    EXPECT_FLOAT_EQ(alongX.gradientPerpendicular, 0.0f);
    EXPECT_FLOAT_EQ(alongX.gradient, 100000.0f);
    const Line diagonal(Vec2(2, 2), Vec2(0, 0));
    EXPECT_FLOAT_EQ(diagonal.gradient, -1.0f);
    // The leg has slope 1, so the line across it through (2, 2) has slope -1 and meets x = 0 at 2
    // + 2 = 4. The second point is one step in x along it: (3, 1).
    EXPECT_FLOAT_EQ(diagonal.yIntercept, 4.0f);
    EXPECT_EQ(diagonal.pointOnLine_2, Vec2(3, 1));
}

TEST(PathDemoLine, SidesCrossingAndDistance) {
    // The line is y = 4 - x, approached from (0, 0). (2, 2), (3, 1) and (0, 4) lie on it, and
    // GetSide gives false for points on the line.
    const Line l(Vec2(2, 2), Vec2(0, 0));
    EXPECT_FALSE(l.GetSide(l.pointOnLine_1));  // on the line
    EXPECT_FALSE(l.GetSide(l.pointOnLine_2));
    EXPECT_FALSE(l.GetSide(Vec2(0, 4)));
    EXPECT_FALSE(l.HasCrossedLine(Vec2(1, 1)));  // the approach side
    EXPECT_TRUE(l.HasCrossedLine(Vec2(3, 3)));
    EXPECT_NEAR(l.DistanceFromPoint(Vec2(3, 3)), std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(l.DistanceFromPoint(Vec2(1, 3)), 0.0f, 1e-5);
    const Line alongZ(Vec2(0, 5), Vec2(0, 0));
    EXPECT_TRUE(alongZ.HasCrossedLine(Vec2(0, 5.01f)));
    // The slope of -0.00001 puts the line at 4.99996 for x = 4, so 4.9 is still short of it.
    EXPECT_FALSE(alongZ.HasCrossedLine(Vec2(4, 4.9f)));
    EXPECT_NEAR(alongZ.DistanceFromPoint(Vec2(3, 8)), 3.0f, 1e-3);
}

TEST(PathDemoPath, BoundariesLieBeforeEachPointAndThroughTheLast) {
    const Path p({{0, 0, 10}, {10, 0, 10}}, {0, 0, 0}, 2, 5);
    ASSERT_EQ(p.turnBoundaries.size(), 2u);
    EXPECT_EQ(p.finishLineIndex, 1);
    // With a turn distance of 2 the first boundary lies 2 before (0, 10) on the leg from the
    // start, at (0, 8).
    EXPECT_EQ(p.turnBoundaries[0].pointOnLine_1, Vec2(0, 8));
    EXPECT_FLOAT_EQ(p.turnBoundaries[0].gradient, -0.00001f);  // leg along z
    EXPECT_EQ(p.turnBoundaries[1].pointOnLine_1, Vec2(10, 10));  // the last point itself
    // Approached from (0, 8): (10, 10) lies beyond the first boundary, not the last.
    EXPECT_TRUE(p.turnBoundaries[0].HasCrossedLine(Vec2(0, 9)));
    // The leg from (0, 8) to (10, 10) runs along (10, 2): (5, 9) is its middle and (11, 10.2) a
    // tenth of it past the end.
    EXPECT_FALSE(p.turnBoundaries[1].HasCrossedLine(Vec2(5, 9)));
    EXPECT_TRUE(p.turnBoundaries[1].HasCrossedLine(Vec2(11, 10.2f)));
    EXPECT_EQ(p.slowDownIndex, 1);  // the last leg alone is longer than 5
}

TEST(PathDemoPath, SlowDownIndex) {
    struct Case {
        float stoppingDistance;
        int slowDownIndex;
    };
    // Legs of 10, 10 and 4 from the end backwards: 4, 14, 24.
    const std::vector<Vec3> points{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {14, 0, 10}};
    // Distances are summed from the last point back, and the index is the first point at which the
    // sum is greater than the stopping distance. At 4 the last leg is not enough but 14 is, which
    // gives 2; at 24 no sum is greater, which gives 0.
    const Case cases[] = {{3, 3}, {4, 2}, {13.9f, 2}, {14, 1}, {23.9f, 1}, {24, 0}, {100, 0}, {0, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(Path(points, {0, 0, -1}, 1, c.stoppingDistance).slowDownIndex, c.slowDownIndex)
            << c.stoppingDistance;
    const Path empty({}, {0, 0, 0}, 1, 1);
    EXPECT_EQ(empty.finishLineIndex, -1);
    EXPECT_TRUE(empty.turnBoundaries.empty());
}

TEST(PathDemoPath, GizmosDrawCubesThenBoundaries) {
    engine::Gizmos::Clear();
    Path({{0, 0, 10}, {10, 0, 10}}, {0, 0, 0}, 2, 5).DrawWithGizmos();
    const auto& c = engine::Gizmos::Commands();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].shape, engine::GizmoShape::Cube);
    EXPECT_EQ(c[0].a, Vec3(0, 1, 10));
    EXPECT_EQ(c[0].color, engine::Color::black());
    EXPECT_EQ(c[2].shape, engine::GizmoShape::Line);
    EXPECT_EQ(c[2].color, engine::Color::white());
    EXPECT_NEAR(c[2].a.y, 1.0f, 1e-6);  // at height 1
    EXPECT_NEAR(glm::distance(c[2].a, c[2].b), 10.0f, 1e-4);
}

// A world whose active scene "demo" has the L-shaped block file.
class PathDemoWorld : public ::testing::Test {
protected:
    // The file is named after the scene, since the manager's block path joins the streaming
    // folder, blockcfg and the scene name.
    PathDemoWorld() {
        dir_.Write("blockcfg/demo", pathdemotest::LMapBytes());
        engine::Application::streamingAssetsPath = dir_.path().string();
    }
    ~PathDemoWorld() override { engine::Application::streamingAssetsPath = "./StreamingAssets"; }

    PathfindingManager* AddManager() {
        auto* go = world.CreateGameObject("manager");
        // The manager sets itself up when it becomes active, so the object is switched off until
        // Setting is filled in; otherwise the set-up would run without it.
        go->SetActive(false);
        auto* m = go->AddComponent<PathfindingManager>();
        m->Setting = DemoSetting();
        go->SetActive(true);
        return m;
    }
    // The builder runs inside LoadScene, so the pointers it fills are ready on return. The tests'
    // builders capture locals by reference, so the scene must not be loaded again after those are
    // gone.
    void LoadDemo(std::function<void()> build) {
        world.RegisterScene("demo", [build](engine::Scene&) { build(); });
        world.LoadScene("demo");
    }
    PathfindingUnit* AddUnit(const Vec3& at, engine::Transform* target) {
        auto* go = world.CreateGameObject("unit");
        go->transform()->SetPosition(at);
        auto* u = go->AddComponent<PathfindingUnit>();
        u->target = target;
        return u;
    }
    engine::Transform* AddTarget(const Vec3& at) {
        auto* t = world.CreateGameObject("target")->transform();
        t->SetPosition(at);
        return t;
    }

    testsupport::TempDir dir_;
    engine::World world;
};

TEST_F(PathDemoWorld, TheManagerReadsTheSceneBlockFileAndAnswersAtOnce) {
    PathfindingManager* m = nullptr;
    LoadDemo([&] { m = AddManager(); });
    ASSERT_TRUE(m);
    EXPECT_EQ(PathfindingManager::instance, m);
    EXPECT_EQ(m->blockPath, dir_.path().string() + "/blockcfg/demo");
    ASSERT_TRUE(m->pathfinding && m->scene);
    const PathResult r = PathfindingManager::RequestPath(PathRequest({1.5f, 1, 1.5f}, {18.5f, 1, 18.5f}, false));
    ASSERT_TRUE(r.success);
    ASSERT_FALSE(r.path.empty());
    EXPECT_NEAR(r.path.back().x, 18.5f, 0.6f);
    EXPECT_NEAR(r.path.back().z, 18.5f, 0.6f);
    // Every point lies in the corridor.
    for (const Vec3& p : r.path) EXPECT_TRUE(p.x < 3 || p.z >= 17) << p.x << "," << p.z;
}

TEST_F(PathDemoWorld, WithoutAManagerOrItsFileRequestsFailAndTheFaultIsLogged) {
    engine::LogCapture log;
    PathfindingManager::instance = nullptr;
    const PathRequest request({1.5f, 1, 1.5f}, {1.5f, 1, 10.5f}, false);
    EXPECT_FALSE(PathfindingManager::RequestPath(request).success);
    EXPECT_FALSE(PathfindingManager::RequestPath(request).success);
    // An earlier request in the same process may have used up the one report, so no line at all is
    // accepted too.
    EXPECT_LE(log.Texts(engine::LogType::Error).size(), 1u);  // once per process

    // A scene without a block file: the error is logged and nothing is built.
    PathfindingManager* m = nullptr;
    world.RegisterScene("nofile", [&](engine::Scene&) { m = AddManager(); });
    world.LoadScene("nofile");
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->pathfinding);
    EXPECT_FALSE(m->scene);
    EXPECT_TRUE(log.Contains("blockcfg/nofile"));
    EXPECT_FALSE(PathfindingManager::RequestPath(request).success);
}

TEST_F(PathDemoWorld, AUnitFollowsTheLShapedPathToItsFinishLine) {
    PathfindingUnit* unit = nullptr;
    LoadDemo([&] {
        AddManager();
        unit = AddUnit({1.5f, 1, 1.5f}, AddTarget({18.5f, 1, 18.5f}));
        unit->speed = 6;
        unit->turnDistance = 1;
        unit->stoppingDistance = 2;
    });
    ASSERT_TRUE(unit);
    // following() is false until the first path arrives, so the loop may end on false only after
    // it was once true.
    bool started = false, reachedCornerBeforeLeavingTheStrip = false;
    int frames = 0;
    // 600 frames of 1/30 s allow 20 s; the way round the L is about 34 units, under 6 s at speed 6
    // before any slowing down.
    for (; frames < 600; ++frames) {
        world.Tick(1.0f / 30);
        const Vec3 p = unit->transform()->position();
        // A high z while still in the strip x < 3 shows that the unit went round by the corner and
        // did not cut across.
        if (p.z > 15 && p.x < 3) reachedCornerBeforeLeavingTheStrip = true;
        if (unit->following()) started = true;
        else if (started) break;
    }
    ASSERT_TRUE(started);
    EXPECT_LT(frames, 600);
    EXPECT_TRUE(reachedCornerBeforeLeavingTheStrip);
    const Vec3 end = unit->transform()->position();
    EXPECT_NEAR(end.x, 18.5f, 1.0f);
    EXPECT_NEAR(end.z, 18.5f, 1.0f);
    EXPECT_EQ(unit->requestCount(), 1);  // the target never moved
    // A finished unit stands still.
    world.Tick(1.0f / 30);
    EXPECT_EQ(unit->transform()->position(), end);
}

TEST_F(PathDemoWorld, TheTargetMustMoveMoreThanHalfAUnitSinceTheLastRequest) {
    PathfindingUnit* unit = nullptr;
    engine::Transform* target = nullptr;
    LoadDemo([&] {
        AddManager();
        target = AddTarget({1.5f, 1, 10.5f});
        unit = AddUnit({1.5f, 1, 1.5f}, target);
        unit->speed = 0;  // stays put so that only requests are counted
    });
    // Half a second is 25 ticks, enough for the unit to look at its target again.
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) world.Tick(0.02f);
    };
    run(0.5f);
    ASSERT_EQ(unit->requestCount(), 1);
    target->SetPosition({1.5f, 1, 11.0f});  // exactly 0.5
    run(0.5f);
    EXPECT_EQ(unit->requestCount(), 1);
    target->SetPosition({1.5f, 1, 11.25f});  // drift adds up from the last request: 0.75
    run(0.5f);
    EXPECT_EQ(unit->requestCount(), 2);
}

TEST_F(PathDemoWorld, AnEmptySuccessfulPathEndsAtOnceAndAFailedOneKeepsThePath) {
    PathfindingUnit* unit = nullptr;
    LoadDemo([&] {
        AddManager();
        unit = AddUnit({1.5f, 1, 1.5f}, nullptr);
    });
    unit->OnPathFound({{1.5f, 1, 10.5f}}, true);
    EXPECT_TRUE(unit->following());
    // Comparing the pointer shows that the failed result left the very same path in place, not an
    // equal copy.
    const auto kept = unit->path;
    unit->OnPathFound({}, false);
    EXPECT_EQ(unit->path, kept);
    EXPECT_TRUE(unit->following());

    // An empty success replaces the path with one that has no boundaries. Following must end at
    // once, because the finish index is -1 and a tick would have no boundary to test against.
    unit->OnPathFound({}, true);
    EXPECT_FALSE(unit->following());
    ASSERT_TRUE(unit->path);
    EXPECT_TRUE(unit->path->lookPoints.empty());
    const Vec3 at = unit->transform()->position();
    world.Tick(0.02f);
    EXPECT_EQ(unit->transform()->position(), at);
}

std::string Zipped(std::vector<engine::Zip::Entry> entries) {
    const auto bytes = engine::Zip::Write(entries);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(PathDemoBlockFile, TakesTheZippedFormOrTheRawOneAndNamesWhatWasExpected) {
    const std::string raw = pathdemotest::LMapBytes();
    const engine::Zip::Entry lmap{"lmap", Bytes(raw)};
    // The cases that swap header bytes rely on the cell size at bytes 10 to 13 and the walkable
    // height at 14 to 17. The string there is given its length, 4, because its bytes include
    // zeros, which would end a plain literal early. Each error is only the start of the expected
    // message.
    const struct {
        const char* name;
        std::string bytes;
        const char* error;  // nullptr: reads as the L map's raw data
    } cases[] = {
        {"raw", raw, nullptr},
        {"zipped, entry named like the file", Zipped({lmap}), nullptr},
        {"zipped, stored", Zipped({{"lmap", Bytes(raw), false}}), nullptr},
        {"zipped, its only entry named otherwise", Zipped({{"town", Bytes(raw)}}), nullptr},
        {"zipped, two entries, none named like the file", Zipped({{"a", Bytes(raw)}, {"b", Bytes(raw)}}),
         "dir/lmap: a zip archive with 2 entries and none named lmap"},
        {"zipped, the entry is not block data", Zipped({{"lmap", Bytes("hello")}}),
         "dir/lmap: the zip archive's entry is not block data: it ends after 5 bytes"},
        {"a zip archive cut short", Zipped({lmap}).substr(0, 40), "dir/lmap: a damaged zip archive"},
        {"text", "walk height -1134922700000 and more text here", "dir/lmap: not a block file (its "},
        {"raw, cut short", raw.substr(0, raw.size() / 2), "dir/lmap: not a block file (it ends after 599 bytes"},
        {"raw, no cell size", raw.substr(0, 10) + std::string(4, '\0') + raw.substr(14),
         "dir/lmap: not a block file (its cell size reads 0)"},
        {"raw, negative walkable height", raw.substr(0, 14) + std::string("\x00\x00\x80\xbf", 4) + raw.substr(18),
         "dir/lmap: not a block file (its walkable height reads -1)"},
        {"empty", "", "dir/lmap: not a block file (it ends after 0 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // No file is opened: the path names the input in messages, and its last part, lmap, is
            // the entry name looked for in an archive.
            const std::vector<std::uint8_t> got = RawBlockData(Bytes(c.bytes), "dir/lmap");
            EXPECT_EQ(c.error, nullptr) << "accepted";
            EXPECT_EQ(got, Bytes(raw));
        } catch (const BlockFileFormError& e) {
            // Has to end the test here, because the next line uses c.error as a string.
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
            // The case's name decides this check: names starting with "zipped" are spared it,
            // while the archive cut short, named differently, is not. Renaming a case can add or
            // remove the check.
            if (std::string(c.name).rfind("zipped", 0) != 0) {
                EXPECT_NE(std::string(e.what()).find("expected a block file"), std::string::npos) << e.what();
            }
        }
    }
}

#ifdef BRISEL_PATHDEMO
// The parameter picks the form of the map file: true zips it, false writes it raw.
class PathDemoTool : public ::testing::TestWithParam<bool> {};

TEST_P(PathDemoTool, PrintsPositionsUntilTheUnitFinishes) {
    testsupport::TempDir dir;
    const std::string raw = pathdemotest::LMapBytes();
    // The zipped form as the world tools write it: one entry named like the file.
    const auto file = dir.Write("lmap", GetParam() ? Zipped({{"lmap", Bytes(raw)}}) : raw);
    const std::string command = std::string(BRISEL_PATHDEMO) + " " + file.string() + " 1.5 1.5 18.5 18.5 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // The output is read to its end before pclose; closing earlier could cut the tool off in
    // mid-write and change its exit status.
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << out;
    std::istringstream lines(out);
    std::string line, last, finished;
    int count = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("finished ", 0) == 0) finished = line;
        else {
            last = line;
            ++count;
        }
    }
    EXPECT_FALSE(finished.empty()) << out;
    ASSERT_GT(count, 10);
    int frame = 0;
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(last.c_str(), "%d %f %f %f", &frame, &x, &y, &z), 4) << last;
    EXPECT_NEAR(x, 18.5f, 1.5f);
    EXPECT_NEAR(z, 18.5f, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(RawAndZipped, PathDemoTool, ::testing::Bool());

TEST(PathDemoToolErrors, RejectsBadArgumentsAndMissingFiles) {
    const std::string tool = BRISEL_PATHDEMO;
    // The output is thrown away in these three calls; only a status other than 0 counts.
    EXPECT_NE(std::system((tool + " >/dev/null 2>&1").c_str()), 0);
    EXPECT_NE(std::system((tool + " /nonexistent/map 0 0 1 1 >/dev/null 2>&1").c_str()), 0);
    EXPECT_NE(std::system((tool + " /dev/null 0 nan 1 1 >/dev/null 2>&1").c_str()), 0);
    // A file in neither form: one line that says what was expected, exit 1.
    testsupport::TempDir dir;
    const auto file = dir.Write("notes", "these are notes, not a block file");
    FILE* pipe = ::popen((tool + " " + file.string() + " 1 1 2 2 2>&1").c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = ::pclose(pipe);
    // WIFEXITED rules out death by a signal, so the 1 is the tool's own exit code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(out.rfind("pathdemo: " + file.string() + ": not a block file", 0), 0u) << out;
    EXPECT_NE(out.find("expected a block file"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}
#endif

}  // namespace
