// The start-up end to end on the real first scene: the editor path (loose
// script files), the first-run video and its preference, the bundle-id and
// quality choices, and the package path through the hot update against a
// loopback content server, with headless panels answering for the player.

#include <gtest/gtest.h>

#include "boot/update/CheckWholeVersionState.h"
#include "boot/startup/FirstScene.h"
#include "boot/update/HotUpdater.h"
#include "boot/scripts/LuaBehaviour.h"
#include "core/log/GameLog.h"
#include "core/log/GameLogger.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/Transform.h"
#include "tests/boot/test_startup_support.h"
#include "tests/support/ScriptProbe.h"

namespace {

using namespace startup_test;
using ResUpdater::Res;

// Hashes the raw bytes of the text; the version files below carry this value for each of their
// entries.
std::string Md5(const std::string& s) {
    return ResUpdater::ResUtils::ComputeMd5(
        std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}

// One entry of a version file: name, MD5 and size in bytes, separated by bars. A body of "far
// away" ends in "|8". The download is compared with these values, so body must be the exact bytes
// that are served.
std::string Line(const std::string& name, const std::string& body) {
    return name + "|" + Md5(body) + "|" + std::to_string(body.size()) + "\n";
}

// Gives null both when the loading object is absent and when it has no such child, so the tests
// can compare with null to see that a panel is gone.
engine::GameObject* Loading(const char* child) {
    engine::GameObject* loading = engine::GameObject::Find("/CanvasLayers/loading");
    engine::Transform* t = loading ? loading->transform()->Find(child) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// The entry module. started counts how often the chunk ran and frames how often Update was called;
// both are globals, so a probe can read them without the module's table.
const char* kEntrySource =
    "started = (started or 0) + 1\n"
    "local M = {}\n"
    "function M.Update() frames = (frames or 0) + 1 end\n"
    "return M\n";

// Builds on the start-up fixture. Settings and files have to be in place before Build, since
// loading the scene already reads some of them.
class FirstScene : public StartupTest {
protected:
    // The first scene, with a recording facade in place of the platform's.
    RecordingFacade* Build(engine::World& world) {
        boot::RegisterFirstScene(world);
        EXPECT_TRUE(world.LoadScene(boot::kFirstSceneName));
        // Destroyed at once and not at the end of the frame, so that the recording facade is the
        // only "/Platform" when the cleared helper is next filled.
        engine::Object::DestroyImmediate(engine::GameObject::Find("/Platform"));
        Platform::PlatformHelper::helper.Reset();
        return engine::GameObject::Create("Platform")->AddComponent<RecordingFacade>();
    }
    // Makes start-up read loose script files from the temporary folder, where main.lua is the
    // entry module.
    void EditorPath() {
        engine::Application::isEditor = true;
        engine::Settings::Set("boot.luaFolderInEditor", (dir.path() / "lua").string());
        dir.Write("lua/main.lua", kEntrySource);
    }
    // Null as long as there is no entry script, which keeps polling from the first frame onwards
    // possible.
    static engine::GameObject* Entry() {
        LuaBehaviour* entry = boot::EntryScript();
        return entry ? entry->gameObject() : nullptr;
    }
};

TEST_F(FirstScene, EditorPathFirstRunShowsTheVideoLaterRunsStartAtOnce) {
    EditorPath();
    engine::Settings::Set("boot.linkIp", "10.1.2.3");
    engine::Settings::Set("boot.linkPort", 4242);
    engine::Settings::Set("boot.userNamePrefix", "tester");
    engine::Settings::Set("boot.userNameOverride", "me");
    {
        SCOPED_TRACE("first run");
        // Each run has its own world, destroyed at the end of the block, so the later run starts
        // from a newly built scene.
        engine::World world;
        RecordingFacade* facade = Build(world);
        // The video is missing from the shipped folder: its error closes it.
        double finishedAt = -1, runtimeAt = -1;
        bool activeWithLuaInit = false;
        // Evaluated between frames until "luainit" is sent. Each time is stored only once, so it
        // marks the first frame in which the state was seen; PanelBoot becoming active is taken as
        // the end of the video.
        ASSERT_TRUE(RunUntil(world, [&] {
            const double now = engine::Time::time();
            engine::GameObject* panelBoot = Loading("PanelBoot");
            if (finishedAt < 0 && panelBoot && panelBoot->activeSelf()) finishedAt = now;
            if (runtimeAt < 0 && Boot::Runtime()) runtimeAt = now;
            if (facade->Sent("luainit") && !activeWithLuaInit) activeWithLuaInit = Entry()->activeSelf();
            return facade->Sent("luainit");
        }));
        EXPECT_TRUE(Boot::Instance()->isPlayCG);
        // The runtime starts 0.08 s after the video's end (frames of 0.02 s).
        ASSERT_GE(finishedAt, 0);
        // 0.08 s are four frames, and one more is allowed for the frame in which the wait is
        // noticed. The 1e-4 absorbs rounding from adding up frame times.
        EXPECT_GE(runtimeAt - finishedAt, 0.08 - 1e-4);
        EXPECT_LE(runtimeAt - finishedAt, 0.10 + 1e-4);
        // No hot update, no package: the entry is active in the frame of "luainit".
        EXPECT_TRUE(activeWithLuaInit);
        // luazipend1 and luazipend2 belong to the package path and must not appear when scripts
        // come from loose files.
        EXPECT_EQ(facade->events, (std::vector<std::string>{"startgame", "luainit", "luazipend3"}));
        EXPECT_EQ(facade->decEvents, (std::vector<std::string>{"1:"}));
        EXPECT_EQ(Boot::Instance()->GetComponent<ResUpdater::HotUpdater>(), nullptr);
        EXPECT_EQ(server->RequestCount(), 0u);
        // One more frame lets the deferred destruction of the video panel take effect and gives
        // the entry an Update, so frames is set.
        world.Tick(0.02f);
        EXPECT_EQ(Loading("PanelCGInfo"), nullptr);
        testsupport::ScriptProbe lua(*Boot::Runtime());
        EXPECT_EQ(lua.Eval("started"), "1");
        EXPECT_NE(lua.Eval("frames"), "nil");
        // Settings applied on the way.
        EXPECT_EQ(Aio::LinkHelper::linkIp, "10.1.2.3");
        EXPECT_EQ(Aio::LinkHelper::linkPort, 4242);
        EXPECT_EQ(Aio::LinkHelper::userNamePrefix, "tester");
        EXPECT_EQ(Aio::LinkHelper::userNameOverride, "me");
        EXPECT_EQ(engine::FrameSettings::vSyncCount, 0);
        EXPECT_EQ(engine::FrameSettings::targetFrameRate, 30);
        EXPECT_EQ(engine::Screen::sleepTimeout, engine::SleepTimeout::NeverSleep);
        EXPECT_TRUE(engine::CrashReporting::enableExceptionHandler);
        EXPECT_TRUE(Boot::Instance()->gameObject()->survivesSceneLoad());
        EXPECT_EQ(Platform::PlatformHelper::BUNDLE_RES_VERSION, "1.0");
    }
    // Boot keeps its state in statics, which would carry the finished first run over into the next
    // one.
    Boot::Reset();
    engine::Preferences::Unload();  // read back from the file
    // The key ends in the resource bundle id, so each id has its own first run, and 1 means that
    // the video was shown for it.
    EXPECT_EQ(engine::Preferences::GetInt("Is_Play_CG_1.0"), 1);
    {
        SCOPED_TRACE("later run, store review build");
        // Set before the scene is built. The splash panel is still hidden after Build and appears
        // in the first frame, so the choice is made at start-up and is not part of the scene.
        Platform::PlatformHelper::IS_SUBMIT_AUDIT = true;
        engine::World world;
        RecordingFacade* facade = Build(world);
        EXPECT_FALSE(Loading("PanelBoot/SplashPanel")->activeSelf());
        world.Tick(0.02f);
        EXPECT_TRUE(Loading("PanelBoot/SplashPanel")->activeSelf());
        EXPECT_FALSE(Boot::Instance()->isPlayCG);
        // With no video there is nothing to wait for, so the 0.08 s delay of the first run does
        // not apply.
        EXPECT_NE(Boot::Runtime(), nullptr);  // started in the first frame
        EXPECT_TRUE(Loading("PanelBoot")->activeSelf());
        EXPECT_EQ(Loading("PanelCGInfo"), nullptr);
        EXPECT_EQ(Loading("PanelBackground"), nullptr);
        ASSERT_TRUE(RunUntil(world, [&] { return Entry()->activeSelf(); }));
        EXPECT_EQ(facade->events, (std::vector<std::string>{"startgame", "luainit", "luazipend3"}));
    }
}

TEST_F(FirstScene, CarriesTheLogSwitchesSoThePerformanceCheckpointsLog) {
    EditorPath();
    engine::Settings::Set("gameLog.IsPerf", true);
    engine::Settings::Set("gameLog.IsTimer", true);
    engine::World world;
    // Opened before Build so that no message from the scene's creation or the runtime's start is
    // missed.
    engine::LogCapture log;
    RecordingFacade* facade = Build(world);
    ASSERT_NE(Utils::GameLog::GetInstance(), nullptr);
    EXPECT_EQ(Utils::GameLog::GetInstance()->gameObject()->name(), "GameLog");
    EXPECT_TRUE(Utils::GameLogger::IsPerf());
    EXPECT_TRUE(Utils::GameLogger::IsTimer());
    EXPECT_FALSE(Utils::GameLogger::IsInfo());  // unset: false
    // With an argument the same name sets the switch, so logging can be changed while running,
    // whatever the setting said.
    Utils::GameLogger::IsInfo(true);
    EXPECT_TRUE(Utils::GameLogger::IsInfo());
    ASSERT_TRUE(RunUntil(world, [&] { return facade->Sent("luainit"); }));
    EXPECT_TRUE(log.Contains("[perf]: script runtime ready"));
}

TEST_F(FirstScene, FirstRunWithoutAVideoPanelGoesOn) {
    EditorPath();
    engine::World world;
    RecordingFacade* facade = Build(world);
    // Both the panel and Boot's reference to it are removed, as in a scene that never had one.
    // Start-up still counts this as a first run but must go on without waiting for a video to end.
    engine::Object::DestroyImmediate(Loading("PanelCGInfo"));
    Boot::Instance()->objCGPlay.Reset();
    ASSERT_TRUE(RunUntil(world, [&] { return Entry()->activeSelf(); }));
    EXPECT_TRUE(Boot::Instance()->isPlayCG);
    EXPECT_TRUE(Loading("PanelBoot")->activeSelf());
    EXPECT_EQ(facade->events.back(), "luazipend3");
}

TEST_F(FirstScene, EditorLoaderMapsModuleNamesToFilesInItsFolder) {
    dir.Write("lua/main.lua", "return 'main'");
    dir.Write("lua/ui/panel.lua", "return 'panel'");
    // Lies next to the script folder, so a loader that followed "../secret" would really find a
    // file and the case would fail.
    dir.Write("secret.lua", "return 'outside'");
    engine::World world;
    auto* go = engine::GameObject::Create("Boot");
    // Kept inactive so that adding Boot does not begin a start-up; the test only calls its loader
    // method.
    go->SetActive(false);
    Boot* boot = go->AddComponent<Boot>();
    boot->luaFolderInEditor = "lua";  // relative to the data folder
    const struct {
        const char* name;
        const char* source;  // nullptr: none
        const char* file;    // nullptr: no file is looked for
    } cases[] = {
        {"main", "return 'main'", "lua/main.lua"},
        {"ui.panel", "return 'panel'", "lua/ui/panel.lua"},
        {"ui.panel.lua", "return 'panel'", "lua/ui/panel.lua"},
        {"missing", nullptr, "lua/missing.lua"},  // named, so the failure can say where it looked
        {"../secret", nullptr, nullptr},
        {"/etc/passwd", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string abs = "unchanged";
        const std::optional<std::string> got = boot->LuaLoaderDelegateFromFile(c.name, abs);
        // Two kinds of failure: a name that maps into the folder reports the path it tried through
        // abs, while a name that leads out of it is refused before there is a path and leaves abs
        // as it was.
        if (!c.source) {
            EXPECT_FALSE(got.has_value());
            if (c.file)
                EXPECT_EQ(fs::path(abs), dir.path() / c.file);
            else
                EXPECT_EQ(abs, "unchanged");
            continue;
        }
        EXPECT_EQ(got.value_or(""), c.source);
        EXPECT_EQ(fs::path(abs), dir.path() / c.file);
    }
}

// One row of the choice below: what the setting and the file say, and the id that must result.
struct BundleCase {
    const char* name;
    const char* resLoadBundleID;
    const char* dlcVersion;  // nullptr: no "dlc.version"
    const char* expected;
};

// The setting comes first, then the first line of dlc.version, then the bundle version. In
// "2.0\nrest\n" only "2.0" counts, and a first line of blanks is treated as if the file were
// absent.
TEST_F(FirstScene, ResourceBundleIdChoice) {
    const BundleCase cases[] = {
        {"scene setting wins", "7.7", "2.0\n", "7.7"},
        {"downloadable content next", "", "2.0\nrest\n", "2.0"},
        {"bundle version last", "", nullptr, "1.0"},
        {"blank dlc file counts as none", "", "  \n", "1.0"},
    };
    for (const BundleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Res::Reset();
        // The folder is shared by all rows, so a file written for one row must not decide the
        // next.
        fs::remove(dir.path() / "s" / "dlc.version");
        if (c.dlcVersion) dir.Write("s/dlc.version", c.dlcVersion);
        engine::Settings::Set("boot.resLoadBundleID", c.resLoadBundleID);
        EditorPath();
        engine::World world;
        Build(world);
        world.Tick(0.02f);
        // BUNDLE_ID stays the bundle's own version whatever is chosen. Only the resource id
        // varies, and with it the content address and the first-run key.
        EXPECT_EQ(Res::BUNDLE_ID, "1.0");
        EXPECT_EQ(Res::RES_BUNDLE_ID, c.expected);
        ASSERT_EQ(Res::CDN_MAIN.size(), 1u);
        EXPECT_EQ(Res::CDN_MAIN[0],
                  std::string("https://cdn.brisel.invalid/Zelmora/Android/") + c.expected + "/");
        EXPECT_EQ(engine::Preferences::GetInt(std::string("Is_Play_CG_") + c.expected), 1);
        Boot::Reset();
    }
}

// GetInt gives 0 for an absent key, so 0 counts as not yet chosen, and both cases get the level
// computed for the device. A stored 4 is the player's value and stays.
TEST_F(FirstScene, QualityIsSetOnceAndNeverOverwritten) {
    struct QualityCase {
        const char* name;
        std::optional<int> stored;
        bool keeps;
    };
    const QualityCase cases[] = {{"absent", std::nullopt, false}, {"zero", 0, false}, {"set", 4, true}};
    for (const QualityCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Preferences::DeleteAll();
        if (c.stored) engine::Preferences::SetInt("Quality", *c.stored);
        engine::Preferences::Save();
        EditorPath();
        engine::World world;
        Build(world);
        world.Tick(0.02f);
        // Drops the copy in memory, so the value checked next is the one that was really saved to
        // the file.
        engine::Preferences::Unload();
        EXPECT_EQ(engine::Preferences::GetInt("Quality"),
                  c.keeps ? *c.stored : DeviceClassify::GetQualityLevel());
        // A computed level of 0 would look unset at the next start and be chosen again.
        EXPECT_NE(engine::Preferences::GetInt("Quality"), 0);
        Boot::Reset();
    }
}

// The path of a built game: shipped packages at version 5 and a server offering version 6, with
// the first-run video already marked as seen.
class PackagePath : public FirstScene {
protected:
    void SetUp() override {
        FirstScene::SetUp();
        engine::Settings::Set("boot.cdnHost", server->Url("/"));
        engine::Settings::Set("boot.headlessPanels", true);
        // Not the first run: no video.
        engine::Preferences::SetInt("Is_Play_CG_1.0", 1);
        engine::Preferences::Save();
        // Every package that Boot expects gets a file, with a dummy module where the contents
        // don't matter. The entry in ui.z requires greeting, which comes from module.z, so the
        // value it sees tells which copy of module.z was used.
        for (const std::string& name : Boot::LuaZipFiles) {
            std::vector<ScriptPackage::Source> sources = {{"pkg", "return 1"}};
            if (name == "lua/ui.z")
                sources = {{"main", std::string("seen = require('greeting')\n") + kEntrySource}};
            if (name == "lua/module.z") sources = {{"greeting", "return 'shipped'"}};
            dir.Write("s/" + name, Text(Package(sources)));
        }
        // The same contents as the file written in the loop, so that the size and MD5 in the
        // shipped version file match it.
        shippedModule = Text(Package({{"greeting", "return 'shipped'"}}));
        updatedModule = Text(Package({{"greeting", "return 'updated'"}}));
        // Line one is the bundle version, line two the resource version, and the entries follow.
        // The server's list says 6 and has another MD5 for lua/module.z, which makes exactly that
        // package due for an update.
        dir.Write("s/smallapp.version", "1.0\n5\n" + Line("lua/module.z", shippedModule));
    }
    void ServeContent(bool serverList) {
        dir.Write("cdn/Zelmora/Android/1.0/app_res.version",
                  "1.0\n6\n" + Line("lua/module.z", updatedModule));
        // Files are served from a folder named after the resource version, here 6, below the
        // bundle's folder.
        dir.Write("cdn/Zelmora/Android/1.0/6/lua/module.z", updatedModule);
        // The whole package also has a scene the shipped folder lacks.
        dir.Write("cdn/Zelmora/Android/1.0/smallres/1.0/whole_app.version",
                  "1.0\n6\n" + Line("scene/far.bytes", "far away") + Line("lua/module.z", updatedModule));
        // The server list is optional here so that a test can show what happens without it.
        if (serverList)
            dir.Write("cdn/Zelmoraserverlist/zs/1.0/serverlist/7_12.z",
                      Text(Package({{"serverlist", "return 'list'"}})));
    }
    std::string shippedModule, updatedModule;
};

TEST_F(PackagePath, HotUpdateThenPackagesThenTheEntry) {
    ServeContent(true);
    engine::World world;
    RecordingFacade* facade = Build(world);
    // Also stops at the error panel, so a failed start-up ends the wait at once and the next check
    // prints the panel's text.
    ASSERT_TRUE(
        RunUntil(world, [&] { return Entry()->activeSelf() || Loading("PanelError")->activeSelf(); }));
    ASSERT_TRUE(Entry()->activeSelf()) << boot::FatalPanelText().value_or("");

    // The changed package was confirmed (by the headless panel), downloaded,
    // and its module replaced the shipped one.
    EXPECT_TRUE(facade->Sent("updateconfirm"));
    EXPECT_EQ(testsupport::TempDir::Read(dir.path() / "p/lua/module.z"), updatedModule);
    // Served as 7_12.z but stored under a fixed name, so the scripts find it whatever the server
    // called it.
    EXPECT_TRUE(fs::exists(dir.path() / "p/lua/serverlist.z"));
    testsupport::ScriptProbe lua(*Boot::Runtime());
    EXPECT_EQ(lua.Eval("seen"), "updated");
    EXPECT_EQ(lua.Eval("started"), "1");

    EXPECT_EQ(Res::RES_VERSION, "6");
    // The bundle version and the resource version joined by a dot: "1.0" and "6".
    EXPECT_EQ(facade->crashVersion, "1.0.6");
    EXPECT_EQ(facade->afEvents, (std::vector<std::string>{"update,update,1"}));
    EXPECT_EQ(facade->decEvents, (std::vector<std::string>{"0:", "1:"}));
    EXPECT_EQ(Platform::PlatformHelper::BUNDLE_RES_VERSION, "1.0");
    EXPECT_EQ(Platform::PlatformHelper::PATCH_RES_VERSION, "6");
    // Position of an event's first occurrence. A missing event gets the size of the list, which is
    // larger than any position, so it fails the comparison with its successor.
    auto at = [&](const char* e) {
        return std::find(facade->events.begin(), facade->events.end(), e) - facade->events.begin();
    };
    const std::vector<const char*> order = {"startgame",  "luainit",    "gameappresok",
                                            "luazipend1", "luazipend2", "luazipend3"};
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_LT(at(order[i]), at(order[i + 1])) << order[i] << " before " << order[i + 1];
    // Needed besides the loop: a missing last event would pass there, since its position would
    // count as the largest.
    EXPECT_EQ(facade->events.back(), "luazipend3");
    const std::vector<std::string> paths = RequestPaths();
    // Exactly one request each: a second one would mean that a file was fetched again although it
    // had arrived.
    for (const char* p : {"/Zelmora/Android/1.0/app_res.version", "/Zelmora/Android/1.0/6/lua/module.z",
                          "/Zelmoraserverlist/zs/1.0/serverlist/7_12.z",
                          "/Zelmora/Android/1.0/smallres/1.0/whole_app.version"})
        EXPECT_EQ(std::count(paths.begin(), paths.end(), p), 1) << p;
    EXPECT_FALSE(Boot::updater->Complete);
    // The background check ran when the hot update was done; the download
    // itself waits for the scripts.
    const ResUpdater::CheckWholeVersionState* check = Boot::updater->GetCheckWholeVersion();
    ASSERT_NE(check, nullptr);
    // The whole package's list arrives in the background, so frames go on until it has been worked
    // through.
    ASSERT_TRUE(RunUntil(world, [&] { return check->IsInitLoadingOk(); }));
    // scene/far.bytes is in the whole package but not on disk, so it is listed as still to be
    // fetched, under the category that its path implies.
    EXPECT_TRUE(check->Category(ResUpdater::SCENE).contains("scene/far.bytes"));
    EXPECT_FALSE(check->Category(ResUpdater::SCENE).contains("lua/module.z"));
    world.Tick(0.02f);
    const std::vector<std::string> later = RequestPaths();
    EXPECT_EQ(std::count_if(later.begin(), later.end(),
                            [](const std::string& p) { return p.ends_with("far.bytes"); }),
              0);
}

TEST_F(PackagePath, FatalPanelIsAnsweredAndQuits) {
    // The list is missing both on the server and on disk, so start-up can't go on. The headless
    // panel answers the error, which leads to the quit request awaited below.
    ServeContent(false);  // no server list, and no older copy
    engine::World world;
    RecordingFacade* facade = Build(world);
    ASSERT_TRUE(RunUntil(world, [&] { return engine::Application::quitRequested; }));
    EXPECT_EQ(boot::FatalPanelText().value_or("<none>"), "no server list (network)");
    EXPECT_FALSE(Entry()->activeSelf());
    // Start-up stopped before any package was read, so the entry is never switched on.
    EXPECT_FALSE(facade->Sent("luazipend1"));
    EXPECT_TRUE(facade->decEvents.empty());
}

}  // namespace

// Accepted values run from 1 to 65535. The check must look at the full number: cut down to 16
// bits, 110525 would become 44989 and pass as a port.
TEST(StartupSettings, TheLinkPortMustBeAPort) {
    struct Case {
        const char* value;  // as given on the command line; null = not set
        bool accepted;
    };
    const Case cases[] = {{nullptr, true},   {"1", true},   {"10016", true},
                          {"65535", true},   {"0", false},  {"65536", false},
                          {"110525", false}, {"-1", false}, {"\"port\"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        // Clears the value of the previous row, so the row without a value really tests an absent
        // setting.
        engine::Settings::Remove("boot.linkPort");
        // Goes through the parser for command-line overrides, so the quoted "port" arrives as text
        // and not as a number.
        if (c.value) engine::Settings::ApplyOverride(std::string("boot.linkPort=") + c.value);
        if (c.accepted) {
            EXPECT_NO_THROW(boot::CheckStartupSettings());
        } else {
            try {
                boot::CheckStartupSettings();
                ADD_FAILURE() << "accepted";
            } catch (const engine::SettingsError& e) {
                EXPECT_NE(std::string(e.what()).find("boot.linkPort"), std::string::npos) << e.what();
            }
        }
    }
    // This test has no fixture to clean up after it, so the last bad value is removed by hand.
    engine::Settings::Remove("boot.linkPort");
}
