// The static baker's panel and inspection: counts and memory estimate, their
// log lines, the memory report over the project's block files, the debug
// log format, the gizmo views and their filter, the point picker and the
// user guide pages.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "ProjectDir.h"
#include "WorldFixture.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/app/Screen.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiPass.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/panel/DebugUtils.h"

using namespace worldtest;
using GridEditor::GridCreator;

namespace {

// The panel's grids save as "blockcfg/current".
struct PanelGrid : HandGrid {
    // The shared name matters to the report tests: what one PanelGrid saves is the current scene
    // of another, so the second can read the first one's cubes back.
    PanelGrid(int x, int z) : HandGrid(x, z, "current") {}
};

// Makes a cube half a unit thick under the given top. The top must be at least 0.5, or the bottom
// would be negative and the Cube constructor would throw.
Cube InRegion(float top, int region, int terrain = 0) {
    Cube c(top, top - 0.5f);
    c.RegionID = static_cast<std::uint16_t>(region);
    c.SetTerrainType(static_cast<std::uint8_t>(terrain));
    return c;
}

// The click has to be injected before the pass, because the buttons react while the pass runs. The
// panel's buttons are 60 apart, so button n is hit at y = 30 + 60 * n.
void Click(engine::World& world, float x, float y) {
    engine::GUI::InjectClick(engine::Vec2(x, y));
    engine::RunGuiPass(world);
}

}  // namespace

TEST(BakerStatistics, EmptyGridCountsNothingButItsColumns) {
    PanelGrid g(3, 2);
    const auto s = GridCreator::statistics(g.creator->CubeArrayMap.get());
    EXPECT_EQ(s.AllCubeCount, 0);
    EXPECT_EQ(s.RegionCount, 0);
    EXPECT_EQ(s.CubeCountInMaxRegion, 0);
    EXPECT_EQ(s.EmptyGridCount, 6);
    const auto m = GridCreator::evaluateMemoryStatistics(g.creator->CubeArrayMap.get(), s);
    // Six columns take 48 bytes, 8 for each, whether or not they hold cubes. Dividing by 1048576
    // turns bytes into megabytes.
    EXPECT_FLOAT_EQ(m.MemoryTerrainArea, 48.0f / 1048576.0f);
    EXPECT_FLOAT_EQ(m.MemoryValidGrid, 0.0f);
    EXPECT_FLOAT_EQ(m.MemoryTotal, m.MemoryTerrainArea);
}

TEST(BakerStatistics, RegionsBelowFiveCubesAreSmall) {
    PanelGrid g(9, 1);
    // Region 2 gets four cubes and region 1 gets five, one on each side of the limit for a small
    // region.
    for (int x = 0; x < 4; ++x)
        g.Column(x, 0) = {InRegion(1, 2)};
    for (int x = 4; x < 9; ++x)
        g.Column(x, 0) = {InRegion(1, 1)};
    g.Column(8, 0).push_back(Cube::CreateMainLand(3));  // region 0, one cube
    const auto s = GridCreator::statistics(g.creator->CubeArrayMap.get());
    EXPECT_EQ(s.AllCubeCount, 10);
    EXPECT_EQ(s.RegionCount, 3);
    EXPECT_EQ(s.SmallRegionCount, 2);  // region 2 (4 cubes) and region 0 (1); region 1 has 5
    EXPECT_EQ(s.CubeCountInMaxRegion, 5);
    EXPECT_EQ(s.MainLandCubeCount, 1);
    EXPECT_EQ(s.EmptyGridCount, 0);
    const auto m = GridCreator::evaluateMemoryStatistics(g.creator->CubeArrayMap.get(), s);
    // Ten cubes at 36 bytes each.
    EXPECT_FLOAT_EQ(m.MemoryCube, 360.0f / 1048576.0f);
    // Nine columns with cubes at 20 bytes each. The last column holds two cubes but counts once.
    EXPECT_FLOAT_EQ(m.MemoryValidGrid, 180.0f / 1048576.0f);
}

TEST(BakerStatistics, TotalAboveThirtyMegabytesIsShownRed) {
    struct Case {
        float total;
        const char* colour;
    };
    // The limit itself still passes: exactly 30 stays yellow, and the first step above it turns
    // red.
    for (const Case c : {Case{30.0f, "#FFFF00"}, Case{30.01f, "#FF4040"}}) {
        PanelGrid g(0, 0);
        // The figures are set by hand, since LogMemoryUsage prints the stored MemoryUsage. No grid
        // of that size has to be built.
        g.creator->MemoryUsage.MemoryTotal = c.total;
        g.creator->MemoryUsage.MemoryCube = 1.5f;
        engine::LogCapture log;
        g.creator->LogMemoryUsage();
        const auto lines = log.Texts();
        // Stops the test before the lines are indexed if fewer came out.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], std::string("Memory Usage. Total Memory : <color=") + c.colour + ">" +
                                (c.total == 30.0f ? "30" : "30.01") +
                                " M</color> "
                                "(总内存占用,<color=#FFFF00>标准大小是30M</"
                                "color>，最好不要大于这个值。优化方式：参考下面的参数)");
        // The cube line stays yellow in both cases; a total that is too high colours its own line
        // only.
        EXPECT_EQ(lines[3],
                  "               Cube Memory : <color=#FFFF00>1.5 M</color> "
                  "(由Cube数量决定。优化方式：减少场景的复杂度)");
    }
}

TEST(BakerReport, CoversBlockFilesOnlyAndReadsTheCurrentSceneBack) {
    // Must exist before the first save, because the save paths are relative and resolve under this
    // folder.
    ProjectDir project;
    PanelGrid a(2, 1), b(1, 1), current(1, 1);
    a.Column(0, 0) = {InRegion(2, 1)};
    a.creator->SavePath = "Assets/StreamingAssets/blockcfg/alpha";
    a.creator->SaveGrid();
    // The other scenes keep the default step of 0.5, so the 0.25 in beta's row shows that the step
    // is taken from the scene's own file.
    b.creator->CreateConfig.Step = 0.25f;
    b.creator->SavePath = "Assets/StreamingAssets/blockcfg/beta";
    b.creator->SaveGrid();
    current.Column(0, 0) = {InRegion(4, 1), InRegion(6, 2)};
    current.creator->SaveGrid();
    // The first two files must not appear in the report. The one called broken has no extension,
    // just like a real block file, so it is tried, named in the log and left out of the table.
    project.Write("Assets/StreamingAssets/blockcfg/dynamic.colliders", "not a block file");
    project.Write("Assets/StreamingAssets/blockcfg/alpha.meta", "not a block file");
    project.Write("Assets/StreamingAssets/blockcfg/broken", "not a zip");

    // This baker starts with an empty column, so the two cubes found in it at the end can only
    // have come from the saved file.
    PanelGrid tool(1, 1);
    engine::LogCapture log;
    tool.creator->StatisticsAllScene();
    const std::string report = project.Read(std::string(GridCreator::kReportFile));
    const std::string header =
        "SceneName,Total Memory(单位：M),Terrain Area "
        "Memory(单位：M，由格子总面积决定。优化方式：减小XLen，ZLen),"
        "Valid Grid "
        "Memory(单位：M，由有效格子数量决定。优化方式：使用遮罩，只标记需要打阻挡的区域，tag：GridMask), "
        "Cube Memory(单位：M，由Cube数量决定。优化方式：减少场景的复杂度),GridCountX*GridCountZ,Step\n";
    // Alpha has two columns at 8 bytes, one filled column at 20 and one cube at 36. That makes 72
    // bytes, or 6.866455e-05 M. Current comes to 8 + 20 + 72 = 100 bytes.
    EXPECT_EQ(report, header +
                          "alpha,6.866455e-05,1.5258789e-05,1.9073486e-05,3.4332275e-05,2*1,0.5\n"
                          "beta,7.6293945e-06,7.6293945e-06,0,0,1*1,0.25\n"
                          "current,9.536743e-05,7.6293945e-06,1.9073486e-05,6.866455e-05,1*1,0.5\n");
    // A file that cannot be read does not stop the run: the closing line with the report's path is
    // still logged.
    EXPECT_TRUE(log.Contains("broken, "));
    EXPECT_TRUE(log.Contains("已统计完成，参见文件："));
    // The tool shows the current scene's grid again.
    EXPECT_EQ(tool.creator->SavePath, "Assets/StreamingAssets/blockcfg/current");
    EXPECT_EQ(tool.Column(0, 0).size(), 2u);
    EXPECT_EQ(tool.creator->StatisticsResult.AllCubeCount, 2);
}

TEST(BakerReport, AMissingBlockFolderRaisesAfterTheCurrentSceneIsReadBack) {
    ProjectDir project;
    PanelGrid current(1, 1);
    current.Column(0, 0) = {InRegion(4, 1)};
    current.creator->SaveGrid();
    // The size differs from the saved 1*1 grid, so a GridCountX of 1 afterwards proves that the
    // current scene was read back.
    PanelGrid tool(2, 2);
    // Only the folder to be listed is changed. SavePath still points at the saved scene, so
    // reading it back can succeed although the listing throws.
    tool.creator->BlockCfgPath = "Assets/nowhere/";
    EXPECT_ANY_THROW(tool.creator->StatisticsAllScene());
    EXPECT_EQ(tool.creator->CreateResult.GridCountX, 1);
    EXPECT_EQ(tool.Column(0, 0).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(project.Path(std::string(GridCreator::kReportFile))));
}

TEST(BakerDebugLog, LinesCarryTheLocalTimeWithMilliseconds) {
    ProjectDir project;
    const char* oldTz = std::getenv("TZ");
    // The text is copied before setenv, which may invalidate the pointer from getenv. After that,
    // oldTz serves only to tell whether the variable was set.
    const std::string savedTz = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the new TZ; the same call follows once the old value is back.
    tzset();
    const auto savedNow = GridEditor::DebugUtils::Now;
    // Now is a replaceable function shared by the whole program, so the fixed clock is installed
    // for this test and the saved one is put back afterwards.
    GridEditor::DebugUtils::Now = [] {
        return std::chrono::system_clock::time_point(
            std::chrono::milliseconds(1735787045007));  // 2025-01-02 03:04:05.007
    };
    {
        // The writer lives only in this block, so the file is closed and its text written out
        // before the test reads it.
        auto writer = GridEditor::DebugUtils::CreateWriter();
        GridEditor::DebugUtils::Log(*writer, "Begin: cart");
        GridEditor::DebugUtils::Log(*writer, "End: 车");
    }
    GridEditor::DebugUtils::Now = savedNow;
    if (oldTz)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // The milliseconds follow a dash and are padded to three digits, so 7 prints as 007.
    EXPECT_EQ(project.Read("GridCreator_Debug.txt"),
              "2025-01-02 03:04:05-007 Begin: cart\n2025-01-02 03:04:05-007 End: 车\n");
}

TEST(BakerViews, FilterByRegionAndTerrainWithThePaletteByRegionModTen) {
    PanelGrid g(2, 1);
    // With a step of 1 and a start of 10, the two columns stand at x = 10 and x = 11.
    g.creator->CreateConfig.Step = 1.0f;
    g.creator->CreateConfig.StartX = 10.0f;
    // The expected indices follow this order, column by column: 0 is region 0, 1 is region 3, 2 is
    // region 10 and 3 is the mainland cube.
    g.Column(0, 0) = {InRegion(2, 0, Cube::TERRAIN_TYPE_WATER), InRegion(5, 3)};
    g.Column(1, 0) = {InRegion(2, 10), Cube::CreateMainLand(7)};
    // The flag is global, so its old value is kept and put back at the end.
    const bool wasEditor = engine::Application::isEditor;
    engine::Application::isEditor = true;  // gizmos are drawn only in the editor
    auto draw = [&] {
        g.world.DrawGizmos();
        return engine::Gizmos::Commands();
    };
    auto all = draw();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].color, engine::Color::green());  // region 0
    EXPECT_EQ(all[2].color, all[0].color);            // region 10 looks like region 0
    EXPECT_EQ(all[1].color, (engine::Color{1.0f, 0.92156863f, 0.015686275f, 1.0f}));  // region 3: yellow
    EXPECT_EQ(all[0].a, engine::Vec3(10.0f, 1.75f, 0.0f));  // cell's low corner, middle of the cube
    EXPECT_EQ(all[0].b, engine::Vec3(0.6f, 0.5f, 0.6f));
    EXPECT_EQ(all[3].a, engine::Vec3(11.0f, 7.0f - 0.05f, 0.0f));  // mainland: flat under its top
    EXPECT_EQ(all[3].b, engine::Vec3(0.6f, 0.1f, 0.6f));

    // Both ends of the range are included, so 3 to 3 shows region 3 alone. Its cube runs from 4.5
    // to 5, with its middle at 4.75.
    g.creator->DisplayFilter.ShowFromRegionID = 3;
    g.creator->DisplayFilter.ShowToRegionID = 3;
    auto region3 = draw();
    ASSERT_EQ(region3.size(), 1u);
    EXPECT_FLOAT_EQ(region3[0].a.y, 4.75f);

    // The filter is reset first, as the range of 3 to 3 would hide the water cube, which is in
    // region 0.
    g.creator->DisplayFilter = {};
    g.creator->DisplayFilter.ShowTerrainType = GridCreator::ShowTerrainType::Water;
    auto water = draw();
    ASSERT_EQ(water.size(), 1u);
    EXPECT_EQ(water[0].a.x, 10.0f);

    g.creator->DisplayFilter = {};
    g.creator->GizmosType = GridCreator::DrawGizmosType::ShowMainlandGrid;
    EXPECT_EQ(draw().size(), 1u);
    // None of the four cubes carries the invalid flag, so this view is empty.
    g.creator->GizmosType = GridCreator::DrawGizmosType::ShowInvalidGrid;
    EXPECT_TRUE(draw().empty());
    engine::Application::isEditor = wasEditor;
}

TEST(BakerPicker, APickBeforeAnyBakeSamplesFrom655DownToMinusTwo) {
    PanelGrid g(1, 1);
    float highest = -1e9f, lowest = 1e9f;
    // The observer is static and gets the centre and half extents of the box queries, so centre
    // plus or minus half gives the range sampled. It captures locals by reference and must be
    // cleared before they go out of scope.
    GridCreator::BoxQueryObserver = [&](const engine::Vec3& c, const engine::Vec3& h) {
        highest = std::max(highest, c.y + h.y);
        lowest = std::min(lowest, c.y - h.y);
    };
    // The point snaps to the middle of its cell of 0.5: 1.3 lies in the cell from 1.0 to 1.5,
    // which gives 1.25, and 0.2 gives 0.25. The x lies beyond the 1*1 grid, and the pick still
    // works.
    g.creator->SelectedPoint = engine::Vec3(1.3f, 0, 0.2f);
    engine::LogCapture log;
    const auto cubes = g.creator->RaycastSelectedPoint();
    GridCreator::BoxQueryObserver = nullptr;
    EXPECT_TRUE(cubes.empty());
    EXPECT_NEAR(highest, 655.0f, 0.01f);
    EXPECT_NEAR(lowest, -2.0f, 0.01f);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"centerx=1.25, centerz=0.25, cubeCount=0"}));
}

TEST(BakerPanel, ButtonsBakeSaveAndLoadThroughInjectedClicks) {
    ProjectDir project;
    // The ground is a box of 1 by 1, which at a step of 0.5 covers two columns each way. This is
    // where the four cubes and the countX of 2 below come from.
    BakeScene s(R"({"name": "panel", "objects": [{"name": "terrain"},
        {"name": "ground", "parent": "terrain", "tag": "OutDoorGround",
         "colliders": [{"type": "box", "center": [0.5, 0.5, 0.5], "size": [1, 1, 1]}]},
        {"name": "baker", "components": [{"type": "GridCreator"}]}]})");
    engine::LogCapture log;
    // One click both bakes and saves: the file named after the scene exists right after this pass.
    Click(s.world, 100, 30);  // button 0
    EXPECT_EQ(engine::GUI::backgroundColor, (engine::Color{0, 1, 1, 1}));
    EXPECT_TRUE(std::filesystem::exists(project.Path("Assets/StreamingAssets/blockcfg/panel")));
    EXPECT_TRUE(log.Contains("Create OK!!!  total cost 0 seconds"));
    EXPECT_EQ(s.creator->StatisticsResult.AllCubeCount, 4);

    // The baked grid is dropped, so a grid found after the next click must have been loaded from
    // the file.
    s.creator->CubeArrayMap.reset();
    Click(s.world, 100, 90);  // button 1
    ASSERT_TRUE(s.creator->CubeArrayMap);
    EXPECT_EQ(s.creator->CubeArrayMap->countX, 2);

    // The terrain starts switched on, so one click clears the flag and deactivates the object with
    // it.
    Click(s.world, 100, 210);  // button 3
    EXPECT_FALSE(s.creator->EnableTerrain);
    EXPECT_FALSE(s.Object("terrain")->activeSelf());
    EXPECT_TRUE(log.Texts(engine::LogType::Exception).empty());
}

TEST(BakerGuide, TextPagesAreReadAsGbkAndTheButtonCyclesThePages) {
    ProjectDir project;
    const std::string folder(GridCreator::kUserGuideFolder);
    // The space after the last escape matters: a hex digit in that place would be read as part of
    // the escape.
    project.Write(folder + "user_guide_1.txt", "\xca\xb9\xd3\xc3 ok");  // "使用 ok" in GBK
    // This file and readme.txt must not count as pages, which leaves two and the "/2" in the
    // labels.
    project.Write(folder + "user_guide_1.txt.meta", "meta");
    project.Write(folder + "user_guide_2.png", "png");
    project.Write(folder + "readme.txt", "not a page");
    PanelGrid g(0, 0);
    // Runs one GUI pass, with a click on the guide button if asked, and returns the texts drawn at
    // x >= 200 or y >= 300. That keeps the guide button and its page and drops the buttons above.
    auto pass = [&](bool click) {
        if (click) engine::GUI::InjectClick(engine::Vec2(100, 330));  // button 5
        engine::RunGuiPass(g.world);
        std::vector<std::string> texts;
        for (const auto& c : engine::GUI::Commands())
            if (c.rect.x >= 200 || c.rect.y >= 300) texts.push_back(c.text);
        return texts;
    };
    EXPECT_EQ(pass(false), (std::vector<std::string>{"使用说明[1/2]", "使用 ok"}));
    // The label is one step behind the page. The button is drawn with the old index, its click
    // then moves the index, and the page is drawn with the new one.
    EXPECT_EQ(pass(true), (std::vector<std::string>{"使用说明[1/2]"}));  // now on the picture page
    EXPECT_EQ(g.creator->UserGuideIndex, 1);
    // The same lag shows at the wrap: the label still says page 2 while the text of page 1 is
    // already drawn.
    EXPECT_EQ(pass(true), (std::vector<std::string>{"使用说明[2/2]", "使用 ok"}));
    EXPECT_EQ(g.creator->UserGuideIndex, 0);
}

TEST(BakerGuide, APageThatCannotBeReadRaisesNamingIt) {
    ProjectDir project;
    const std::string page = std::string(GridCreator::kUserGuideFolder) + "user_guide_1.txt";
    project.Write(page, "text");
    PanelGrid g(0, 0);
    // The list of pages is made while the file still exists. Removing it afterwards makes the
    // drawing step, not the listing, meet the lost page.
    g.creator->PrepareUserGuide();
    std::filesystem::remove(project.Path(page));
    try {
        g.creator->DrawUserGuide();
        FAIL() << "drew a page that is gone";
    } catch (const GridEditor::BakeError& e) {
        EXPECT_NE(std::string(e.what()).find("user_guide_1.txt"), std::string::npos) << e.what();
    }
}

TEST(BakerPicker, ALeftClickThroughTheMainCameraSamplesTheCellUnderIt) {
    BakeScene s(R"({"name": "pick", "objects": [{"name": "terrain"},
        {"name": "ground", "parent": "terrain", "tag": "OutDoorGround",
         "colliders": [{"type": "box", "center": [0.5, 0.5, 0.5], "size": [1, 1, 1]}]},
        {"name": "baker", "components": [{"type": "GridCreator"}]}]})");
    engine::GameObject* eye = s.world.CreateGameObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>();
    // From a height of 10 and looking straight down, the ray through the middle of the screen
    // meets the ground's top at (0.3, 1, 0.3).
    eye->transform()->SetPosition(engine::Vec3(0.3f, 10, 0.3f));
    eye->transform()->SetRotation(engine::Euler(engine::Vec3(90, 0, 0)));  // looking straight down
    // Set before the tick, so that the baker is in its point-picking view when the click arrives.
    s.creator->GizmosType = GridCreator::DrawGizmosType::ShowSelectedPoint;
    engine::Input::SetMousePosition(engine::Vec3(static_cast<float>(engine::Screen::width) / 2,
                                                 static_cast<float>(engine::Screen::height) / 2, 0));
    engine::Input::SetMouseButton(0, true);
    // The tick is where the baker sees the button held down. The input state is shared, so it is
    // reset right after, or a later test would find the button still pressed.
    s.world.Tick(0.02f);
    engine::Input::Reset();
    // Guards the reads through the list below, which is null until a pick has been made.
    ASSERT_TRUE(s.creator->SelectedCubeList);
    EXPECT_NEAR(s.creator->SelectedPoint.x, 0.3f, 1e-3f);
    EXPECT_NEAR(s.creator->SelectedPoint.y, 1.0f, 1e-3f);
    ASSERT_EQ(s.creator->SelectedCubeList->size(), 1u);
    EXPECT_EQ(s.creator->SelectedCubeList->front()._ushortTopY, 100);
}

TEST(BakerReport, AReportThatCannotBeWrittenRaisesAfterTheCurrentSceneIsReadBack) {
    ProjectDir project;
    PanelGrid current(1, 1);
    current.Column(0, 0) = {InRegion(4, 1)};
    current.creator->SaveGrid();
    // A folder that is not empty takes the report's place, so a file can be neither opened for
    // writing nor moved there.
    std::filesystem::create_directories(project.Path(std::string(GridCreator::kReportFile)) / "in the way");
    PanelGrid tool(2, 2);
    engine::LogCapture log;
    EXPECT_THROW(tool.creator->StatisticsAllScene(), engine::FileWriteError);
    // The closing line is logged only once the report has been written.
    EXPECT_FALSE(log.Contains("已统计完成"));
    EXPECT_EQ(tool.creator->CreateResult.GridCountX, 1);
    // The statistics are those of the grid read back, one cube, and not of the tool's own empty
    // 2*2 grid.
    EXPECT_EQ(tool.creator->StatisticsResult.AllCubeCount, 1);
}
