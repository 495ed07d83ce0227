// Test harnesses: the offset marker and cylinder, the bloom switch, the
// sample grid load and the data-only components.

#include <gtest/gtest.h>

#include "devtools/testcomponents/harness/DataHolders.h"
#include "devtools/testcomponents/harness/SuperTest.h"
#include "devtools/testcomponents/harness/TestGridScript.h"
#include "devtools/testcomponents/harness/TestTerrain.h"
#include "devtools/testcomponents/harness/TestUIScene.h"
#include "devtools/testcomponents/harness/testButton.h"
#include "engine/app/Input.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiPass.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Primitive.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/app/Application.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/graphics/Image.h"
#include "presentation/imageeffects/Blooms.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using engine::Vec3;

// Drives hand-operated test components with simulated input and checks what they leave behind:
// moved objects, log lines, gizmo lines or field values. Each kind of component needs its own pass
// before a check means anything: world.Tick for keys and start-up, RunGuiPass for clicks,
// DrawGizmos for outlines. Input, GUI and the editor flag are global and not part of a World, so
// the tests that use them set or reset them themselves.
TEST(WorldOffset, ForwardAndRightInTheHostsHorizontalFrame) {
    struct Case {
        Vec3 pos, dir, offset, expected;
    };
    // The direction is flattened and brought to length 1, so its size does not scale the offset:
    // (-2, 0, 0) with 3 ahead gives (-3, 0, 0). The height always comes from the position. Facing
    // +x, 5 to the right lowers z from 1 to -4. A direction without a horizontal part returns the
    // position with no offset applied.
    const Case cases[] = {
        {{0, 2, 0}, {0, 0, 1}, {5, 0, 5}, {5, 2, 5}},      // facing +z: 5 right (+x), 5 ahead
        {{0, 0, 0}, {0, 7, 3}, {0, 9, 5}, {0, 0, 5}},      // pitch and offset.y ignored
        {{1, 1, 1}, {1, 0, 0}, {5, 0, 0}, {1, 1, -4}},     // facing +x: right is -z
        {{1, 2, 3}, {0, 5, 0}, {5, 0, 5}, {1, 2, 3}},      // no horizontal part
        {{0, 0, 0}, {-2, 0, 0}, {0, 0, 3}, {-3, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 r = SuperTest::toWorldOffset(c.pos, c.dir, c.offset);
        EXPECT_NEAR(r.x, c.expected.x, 1e-5);
        EXPECT_NEAR(r.y, c.expected.y, 1e-5);
        EXPECT_NEAR(r.z, c.expected.z, 1e-5);
    }
}

TEST(SuperTestKeys, KMovesTheMarkerAndJMakesAFlatCylinder) {
    engine::Input::Reset();
    engine::World world;
    auto* test = world.CreateGameObject("test")->AddComponent<SuperTest>();
    test->hero = world.CreateGameObject("hero");
    test->target = world.CreateGameObject("target");
    test->target->transform()->SetPosition({0, 0, 10});
    test->cube = world.CreateGameObject("cube");
    engine::LogCapture log;
    // The key is down for exactly one tick and released afterwards, so the later tick for J does
    // not see K held and the marker is not moved again.
    engine::Input::SetKey("k", true);
    world.Tick(0.02f);
    engine::Input::EndFrame();
    engine::Input::SetKey("k", false);
    // The hero stands at the origin and the target lies along +z, so 5 to the right and 5 ahead is
    // (5, 0, 5).
    EXPECT_EQ(test->cube->transform()->position(), Vec3(5, 0, 5));
    ASSERT_EQ(log.Texts(engine::LogType::Log).size(), 1u);
    // The logged number is the marker's distance from the hero, sqrt(25 + 25), about 7.07.
    EXPECT_NEAR(std::stof(log.Texts(engine::LogType::Log)[0]), std::sqrt(50.0f), 1e-4);

    engine::Input::SetKey("j", true);
    world.Tick(0.02f);
    engine::Input::EndFrame();
    engine::Input::SetKey("j", false);
    EXPECT_EQ(log.Texts(engine::LogType::Log).back(), "Cylinder type code: 2");
    // The new object is looked up by its name in the scene, so the name is part of what this test
    // relies on.
    auto* cylinder = engine::GameObject::Find("Cylinder");
    ASSERT_TRUE(cylinder);
    EXPECT_EQ(cylinder->transform()->localScale(), Vec3(1, 0.1f, 1));
    // The cylinder comes with a capsule collider, although its mesh is scaled flat to a tenth of
    // the height.
    EXPECT_TRUE(cylinder->GetComponent<engine::CapsuleCollider>());
    engine::Input::Reset();
}

TEST(BloomSwitch, OddClicksEnableBloomEvenClicksDisableIt) {
    engine::World world;
    engine::GUI::Reset();
    auto* go = world.CreateGameObject("camera");
    auto* bloom = go->AddComponent<Bloom>();
    // Bloom starts disabled so that the first click makes a visible change and the odd and even
    // clicks line up with on and off.
    bloom->SetEnabled(false);
    auto* button = go->AddComponent<testButton>();
    for (int click = 1; click <= 4; ++click) {
        // The click is queued before the pass that handles it, and one pass uses it up; the extra
        // pass after the loop would otherwise toggle again.
        engine::GUI::InjectClick({100, 50});
        engine::RunGuiPass(world);
        EXPECT_EQ(button->test, click % 2 == 1) << click;
        EXPECT_EQ(bloom->enabled(), click % 2 == 1) << click;
    }
    engine::RunGuiPass(world);  // no click: no change
    EXPECT_FALSE(bloom->enabled());
}

TEST(SampleGridLoad, TheRecordAndTheCompletionLine) {
    // The record is built by a static function, so its values can be checked without a scene or a
    // load.
    const Brisel::GridLoaderArg arg = TestGridScript::SampleArg();
    EXPECT_EQ(arg.blockfileName, std::string("blockcfg/") + TestGridScript::kTownScene);
    EXPECT_EQ(arg.hitTypeArray, (std::vector<int>{0, 1, 0, 0, 2, 1}));
    EXPECT_FALSE(arg.ingoreDynamicObjWhenClickGround);
    const auto& p = arg.pathfindingSettingArg;
    EXPECT_EQ(p.obstacleProximityPenalty, 20);
    EXPECT_EQ(p.blurKernelSize, 2);
    EXPECT_EQ(p.terrainTypeCount, 6);
    // Both flat lists have 36 entries, 6 x 6 for a terrainTypeCount of 6. A change of that count
    // has to change their length too.
    EXPECT_EQ(p.penaltyCoefficientListList, std::vector<std::uint16_t>(36, 10));
    EXPECT_EQ(p.allowSmoothListList, std::vector<bool>(36, false));
    EXPECT_TRUE(p.isAsync);
    EXPECT_EQ(p.typeCount, 2);
    EXPECT_EQ(p.astarNodePoolCapacity, 0);
    EXPECT_EQ(arg.dynamicColliderFileName, "blockcfg/dynamic.colliders");
    EXPECT_FALSE(arg.arrangeSetting.checkCubeArrange);
    EXPECT_EQ(arg.arrangeSetting.allowableErrorHeightDifference, 0);
    EXPECT_TRUE(arg.privateColliderSetting.colliderFileName.empty());
    EXPECT_TRUE(arg.privateColliderSetting.requiredColliderNames.empty());

    engine::World world;
    auto* script = world.CreateGameObject("grid")->AddComponent<TestGridScript>();
    engine::LogCapture log;
    // The callback is called directly with null, so no load runs and the line must be logged
    // without using the argument.
    script->OnComplete(nullptr);
    EXPECT_EQ(log.Texts(engine::LogType::Log), (std::vector<std::string>{TestGridScript::kCompleteLine}));
}

TEST(UIOutline, RayCastTargetsUnderAnEnabledRootCanvasAreOutlinedInBlue) {
    engine::World world;
    engine::Application::isEditor = true;
    engine::RectTransform* canvas = uitest::MakeCanvas();
    engine::RectTransform* hit = uitest::MakeRect("hit", canvas, {100, 50}, {0, 0}, {10, 20});
    hit->gameObject()->AddComponent<engine::Image>();
    // Each unwanted image fails for one reason only: this one takes no ray casts, the later one
    // sits under a disabled canvas.
    uitest::MakeRect("deaf", canvas, {30, 30})->gameObject()->AddComponent<engine::Image>()->raycastTarget = false;
    engine::RectTransform* off = uitest::MakeCanvas("Off");
    off->gameObject()->GetComponent<engine::Canvas>()->SetEnabled(false);
    uitest::MakeRect("hidden", off, {30, 30})->gameObject()->AddComponent<engine::Image>();
    auto* outline = world.CreateGameObject("outline")->AddComponent<TestUIScene>();
    // All three images are found here. The ray cast flag and the canvas are looked at later, while
    // drawing, so this count does not mean three outlines.
    EXPECT_EQ(TestUIScene::MaskableGraphics().size(), 3u);
    world.DrawGizmos();
    const auto& lines = engine::Gizmos::Commands();
    // Four lines are the outline of a single rectangle, so the other two images added none.
    ASSERT_EQ(lines.size(), 4u);
    const auto corners = hit->GetWorldCorners();
    // The corners of the outlined rectangle stay in the component's field after drawing.
    EXPECT_EQ(outline->_fourCorners, corners);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].color, engine::Color::blue());
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].a, corners[static_cast<std::size_t>(i)]);
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].b, corners[static_cast<std::size_t>((i + 1) % 4)]);
    }
    engine::Application::isEditor = false;
}

TEST(TerrainLayers, EachLayerTextureIsLoggedInOrderWhenTheComponentStarts) {
    engine::World world;
    auto* terrain = world.CreateGameObject("terrain")->AddComponent<engine::Terrain>();
    terrain->terrainData = std::make_shared<engine::TerrainData>();
    auto grass = std::make_shared<engine::TerrainLayer>("grass");
    grass->diffuseTexture = std::make_shared<engine::Texture2D>("grass_d", 512, 256);
    grass->diffuseTexture->format = engine::TextureFormat::ETC2_RGBA8;
    grass->diffuseTexture->anisoLevel = 4;
    grass->diffuseTexture->filterMode = engine::FilterMode::Trilinear;
    auto rock = std::make_shared<engine::TerrainLayer>("rock");
    rock->diffuseTexture = std::make_shared<engine::Texture2D>("rock_d", 64, 64);
    // The middle layer has no texture. It must be skipped without a log line and without stopping
    // the layer after it.
    terrain->terrainData->terrainLayers = {grass, std::make_shared<engine::TerrainLayer>("bare"), rock};
    engine::LogCapture log;
    // The terrain is assigned after AddComponent, which is early enough because the component does
    // not start until the first Tick.
    world.CreateGameObject("test")->AddComponent<TestTerrain>()->terrain = terrain;
    world.Tick(0.02f);
    // The number after "level" is the anisotropy level, 4 for grass. The second line shows the
    // defaults of a texture of which only name and size were given.
    EXPECT_EQ(log.Texts(engine::LogType::Log),
              (std::vector<std::string>{
                  "width = 512, height = 256, format = ETC2_RGBA8, name = grass_d, level = 4, mode = Trilinear",
                  "width = 64, height = 64, format = RGBA32, name = rock_d, level = 1, mode = Bilinear"}));
}

// Nothing is ticked or drawn: the test checks that the components can be added to one object and
// start with a zero position and an empty list.
TEST(DataOnlyComponents, HoldTheirFields) {
    engine::World world;
    auto* go = world.CreateGameObject("data");
    EXPECT_EQ(go->AddComponent<TerrainBrushScript>()->Position, Vec3(0));
    EXPECT_TRUE(go->AddComponent<MeshItems>()->trans.empty());
    EXPECT_TRUE(go->AddComponent<TerrainRender>());
}

}  // namespace
