// The scene, bundle and audio load buttons and the bundle manifest listing,
// against bundles described over a test folder.

#include <gtest/gtest.h>

#include <functional>

#include "devtools/testcomponents/harness/TestLoadLevel.h"
#include "devtools/testcomponents/harness/TestManifest.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/gui/GUI.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetBundle.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/TempDir.h"

namespace {

using engine::AssetBundle;
using Lines = std::vector<std::string>;

// Drives the load buttons by injected clicks in a world with two registered scenes, and judges the
// outcome from captured log lines and the loader's fields. The constructor points the data paths
// at a temporary folder before it adds the loader, and tests describe the bundles they need there
// before the click. After a click come frames, a world tick and then a GUI pass, until the
// expected log line appears. Paths, bundles and the list of played clips outlive a test, so the
// destructor puts them back.
struct LoadLevelFixture : ::testing::Test {
    testsupport::TempDir dir;
    engine::World world;
    engine::LogCapture log;
    TestLoadLevel* level = nullptr;
    std::string oldData = engine::Application::dataPath, oldStreaming = engine::Application::streamingAssetsPath;

    LoadLevelFixture() {
        engine::Application::dataPath = (dir.path() / "Data").string();
        engine::Application::streamingAssetsPath = (dir.path() / "Data/StreamingAssets").string();
        engine::GUI::Reset();
        world.RegisterScene("Maincity", [](engine::Scene&) {});
        // The object appears only when this scene's builder runs, so finding it proves that the
        // scene is in.
        world.RegisterScene("ectype1", [this](engine::Scene&) { world.CreateGameObject("boss"); });
        auto* go = world.CreateGameObject("loader");
        go->AddComponent<engine::AudioSource>();
        level = go->AddComponent<TestLoadLevel>();
        world.Tick(0.02f);
    }
    ~LoadLevelFixture() override {
        AssetBundle::UnloadAllAssetBundles(false);
        AssetBundle::ClearDefinitions();
        engine::AudioPlayback::ClearPlayed();
        engine::Application::dataPath = oldData;
        engine::Application::streamingAssetsPath = oldStreaming;
    }
    // The file holds only a placeholder word; the bundle's contents are the objects passed in,
    // tied to the file's full path.
    void Bundle(const std::string& streamingFile, std::vector<std::shared_ptr<engine::Object>> assets) {
        AssetBundle::Define(dir.Write("Data/StreamingAssets/" + streamingFile, "bundle").string(), std::move(assets));
    }
    void Frame() {
        world.Tick(0.02f);
        engine::RunGuiPass(world);
    }
    // Clicks a 100 x 40 button at (x, y), then runs frames (bounded) until `done`.
    void Click(float x, float y, const std::function<bool()>& done) {
        // The click lands in the middle of the button: (100, 100) gives (150, 120).
        engine::GUI::InjectClick({x + 50, y + 20});
        engine::RunGuiPass(world);
        for (int i = 0; i < 50 && !done(); ++i) Frame();
        // A failed assertion here leaves only Click, and the calling test goes on with its own
        // checks.
        ASSERT_TRUE(done());
    }
    bool Logged(const std::string& line) const {
        for (const auto& l : log.Texts(engine::LogType::Log))
            if (l == line) return true;
        return false;
    }
    // The log without the progress lines.
    Lines Steps() const {
        // A comma and a space mark a progress line, as in "12, Maincity,1,True,1". Asset lines
        // start with four spaces and are kept even when their name has such a comma.
        Lines out;
        for (const auto& l : log.Texts(engine::LogType::Log))
            if (l.find(", ") == std::string::npos || l.starts_with("    ")) out.push_back(l);
        return out;
    }
};

TEST_F(LoadLevelFixture, TheLoaderSurvivesSceneLoads) {
    // Tests go on using the loader after a scene load, so it must outlive the scene it was made
    // in; the fixture never sets this itself.
    EXPECT_TRUE(level->gameObject()->survivesSceneLoad());
}

TEST_F(LoadLevelFixture, MaincityLogsProgressEachPassThenAoDoneWithNoBundleHeld) {
    Click(100, 100, [&] { return Logged("ao done"); });
    EXPECT_FALSE(level->ao);
    const Lines lines = log.Texts(engine::LogType::Log);
    // The check below reads the line before the last, so fewer than two lines must stop the test
    // here.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "ao done");
    // The last progress line reads done in the new scene, the loader its one active object.
    const std::string last = lines[lines.size() - 2];
    // The clock still shows the frame that logged this line, because Click stops right after the
    // frame in which "ao done" appears.
    EXPECT_EQ(last, std::to_string(world.clock().frameCount) + ", Maincity,1,True,1");
    EXPECT_NE(lines.front().find(",False,"), std::string::npos);
    // A second pass in the same frame while pending writes a second line.
    log.Clear();
    // Setting the operation by hand, with no tick between the passes, keeps it pending for both.
    level->ao = engine::LoadSceneAsync("Maincity");
    engine::RunGuiPass(world);
    engine::RunGuiPass(world);
    EXPECT_EQ(log.Texts(engine::LogType::Log).size(), 2u);
}

TEST_F(LoadLevelFixture, Ectype1LoadsShadersThenTheSceneBundleWhichGoesWhenTheSceneIsIn) {
    Bundle("shaders.bundle", {std::make_shared<engine::Asset>("shaders/standard")});
    Bundle("scene/ectype1.scene.bundle", {std::make_shared<engine::Asset>("Assets/Scenes/ectype1.scene")});
    Click(100, 200, [&] { return Logged("ao done"); });
    EXPECT_EQ(Steps(), (Lines{"load shaders ab", "load shaders ab done", "load ectype1 ab done", "ao done"}));
    ASSERT_TRUE(level->ab);
    // The loader keeps its reference to the scene bundle after the unload, so the flag is checked
    // and not the pointer.
    EXPECT_FALSE(level->ab->isLoaded());
    EXPECT_EQ(AssetBundle::LoadedCount(), 1);  // the shader bundle stays
    EXPECT_TRUE(engine::GameObject::Find("boss"));
}

TEST_F(LoadLevelFixture, ThePanelTemplateIsLoadedFromItsBundleAndTheBundleStays) {
    Bundle("ui/panel/paneltasktrack.prefab.bundle", {std::make_shared<engine::Asset>("UI/Panel/paneltasktrack.prefab")});
    Click(100, 300, [&] { return Logged("loaded UI/Panel/paneltasktrack.prefab"); });
    EXPECT_EQ(Steps(), (Lines{"load paneltasktrack ab", "load paneltasktrack ab done",
                              "    asset: UI/Panel/paneltasktrack.prefab", "loaded UI/Panel/paneltasktrack.prefab"}));
    EXPECT_EQ(AssetBundle::LoadedCount(), 1);
}

TEST_F(LoadLevelFixture, TheAudioBundleLoadsItsLastAssetAndPlaysItOnlyWhenItIsAClip) {
    auto hit = std::make_shared<engine::AudioClip>("hit");
    // The clip comes last because the loader takes the last asset; with "readme" last there would
    // be no clip.
    Bundle("audiotest", {std::make_shared<engine::Asset>("readme"), hit});
    Click(100, 500, [&] { return Logged("loaded hit"); });
    EXPECT_EQ(Steps(), (Lines{"load audiotest ab", "load audiotest ab done", "    asset: readme", "    asset: hit",
                              "loaded hit"}));
    EXPECT_EQ(level->clip, hit);
    EXPECT_FALSE(hit->IsDestroyed());            // the bundle went, the clip stays
    EXPECT_EQ(AssetBundle::LoadedCount(), 0);
    ASSERT_EQ(engine::AudioPlayback::Played().size(), 1u);
    EXPECT_EQ(engine::AudioPlayback::Played().back().clip, "hit");
    engine::GUI::InjectClick({300, 520});  // "play audio"
    engine::RunGuiPass(world);
    EXPECT_EQ(engine::AudioPlayback::Played().size(), 2u);
    level->freeclip();
    EXPECT_FALSE(level->clip);

    log.Clear();
    // The same file is described again with the clip first. The last asset is now no clip, so the
    // loader logs null, holds no clip, and the count of played clips stays at two.
    Bundle("audiotest", {hit, std::make_shared<engine::Asset>("notes")});
    Click(100, 500, [&] { return Logged("loaded null"); });
    EXPECT_FALSE(level->clip);
    EXPECT_EQ(engine::AudioPlayback::Played().size(), 2u);
}

TEST_F(LoadLevelFixture, SetParentKeepsTheWorldPosition) {
    auto* child = world.CreateGameObject("child")->transform();
    auto* parent = world.CreateGameObject("parent")->transform();
    child->SetPosition({1, 2, 3});
    parent->SetPosition({10, 0, 0});
    level->source = child;
    level->toTarget = parent;
    engine::GUI::InjectClick({150, 420});
    engine::RunGuiPass(world);
    EXPECT_EQ(child->parent(), parent);
    // The parent stands at (10, 0, 0), so the child's local position must have become (-9, 2, 3)
    // to keep it here.
    EXPECT_EQ(child->position(), engine::Vec3(1, 2, 3));
}

TEST(ManifestUrl, KeepsNoBackslash) {
    using Assets::Script::Test::TestManifest;
    EXPECT_EQ(TestManifest::ManifestUrl("C:\\Game\\Data"), "file:///C:/Game/Data/../AssetBundles/Windows/Windows");
    EXPECT_EQ(TestManifest::ManifestUrl("/opt/game/Data"), "file:///opt/game/Data/../AssetBundles/Windows/Windows");
}

TEST_F(LoadLevelFixture, TheManifestListsItsBundlesInOrder) {
    AssetBundle::Define(dir.Write("AssetBundles/Windows/Windows", "bundle").string(),
                        {std::make_shared<engine::AssetBundleManifest>(
                            "AssetBundleManifest", std::vector<std::string>{"ui/panel", "scene/ectype1", "audiotest"})});
    // Writing a file creates the data folder, without which "Data/.." would not resolve.
    dir.Write("Data/.keep", "");
    log.Clear();
    world.CreateGameObject("manifest")->AddComponent<Assets::Script::Test::TestManifest>();
    for (int i = 0; i < 20 && !Logged("audiotest"); ++i) Frame();
    const std::string url = "file://" + (dir.path() / "Data/../AssetBundles/Windows/Windows").string();
    EXPECT_EQ(log.Texts(engine::LogType::Log),
              (Lines{"start " + url, "asset AssetBundleManifest", "ui/panel", "scene/ectype1", "audiotest"}));
}

}  // namespace
