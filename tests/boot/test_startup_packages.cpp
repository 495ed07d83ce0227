// The package pass of the start-up: the 18 base packages, the updated
// copies, retries, the fatal tip and the low-tier serial order. The base
// packages are served on loopback (the shipped folder is a URL here), so
// faults can be scripted and every fetch shows in the request log.

#include <gtest/gtest.h>

#include "boot/scripts/LuaModule.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/graphics/Text.h"
#include "platform/facade/PlatformError.h"
#include "tests/boot/test_startup_support.h"

namespace {

using namespace startup_test;
using ResUpdater::Res;

// Start-up with only its package pass: the test starts it.
class PackageBoot : public Boot {
public:
    void Start() override {}
};

// Drops the 4 characters of "lua/" and the 2 of ".z": "lua/cfg.z" has 9 characters, so 9 - 6 = 3
// are taken from position 4. Names must have this shape, because nothing here checks it.
std::string ModuleOf(const std::string& package) {
    std::string name = package.substr(4, package.size() - 6);  // "lua/cfg.z" -> "cfg"
    return "pkg_" + name;
}

// Serves one small package for each entry of Boot::LuaZipFiles, builds the scene and runs the pass
// to its end. The cases inside a test share one fixture, so the request log and the written files
// carry over from case to case.
class Packages : public StartupTest {
protected:
    // The base SetUp has to come first: it starts the server and sets streamingAssetsPath to a
    // local folder, which is then replaced by the server's URL. The server's root is the "cdn"
    // folder, so "cdn/s/lua/cfg.z" is fetched as "/s/lua/cfg.z".
    void SetUp() override {
        StartupTest::SetUp();
        engine::Application::streamingAssetsPath = server->Url("/s");
        for (const std::string& name : Boot::LuaZipFiles) {
            std::vector<ScriptPackage::Source> sources = {{ModuleOf(name), "return '" + name + "'"}};
            // "greeting" exists in this package only, next to its "pkg_module", so a test can tell
            // an overridden module from one that was left alone.
            if (name == "lua/module.z") sources.push_back({"greeting", "return 'shipped'"});
            dir.Write("cdn/s/" + name, Text(Package(sources)));
        }
    }

    // Plain pointers that own nothing. Each test creates its World before calling Build() and uses
    // these only while that World is in scope.
    struct Scene {
        RecordingFacade* facade;
        PackageBoot* boot;
        engine::GameObject* entry;
        engine::GameObject* errorPanel;
        engine::Text* errorText;
    };
    static engine::GameObject* Child(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // Facade must derive from RecordingFacade, since the scene keeps it under that type. The panel
    // and the entry start inactive because RunPass takes either one becoming active as the end of
    // the pass.
    template <class Facade = RecordingFacade>
    Scene Build() {
        auto* facade = engine::GameObject::Create("Platform")->AddComponent<Facade>();
        auto* loading = Child(engine::GameObject::Create("CanvasLayers"), "loading");
        auto* errorPanel = Child(loading, "PanelError");
        auto* errorText = Child(errorPanel, "TextContent")->AddComponent<engine::Text>();
        Child(errorPanel, "ButtonYes")->AddComponent<engine::Button>();
        errorPanel->SetActive(false);
        auto* boot = engine::GameObject::Create("Boot")->AddComponent<PackageBoot>();
        auto* entry = Child(boot->gameObject(), "main");
        entry->SetActive(false);
        boot->main = engine::Ref<engine::Transform>(entry->transform());
        return {facade, boot, entry, errorPanel, errorText};
    }
    // Runs the pass until the entry is active or the error panel shows.
    void RunPass(engine::World& world, const Scene& scene) {
        // The condition is tested before the first tick, so a pass that ended at once would also
        // be accepted. A failed ASSERT_TRUE leaves only this helper; the calling test goes on to
        // its own checks.
        scene.boot->StartLoadLua();
        ASSERT_TRUE(
            RunUntil(world, [&] { return scene.entry->activeSelf() || scene.errorPanel->activeSelf(); }));
        // The extra frames let late effects show, such as a panel that opens after the entry has
        // already become active.
        for (int i = 0; i < 3; ++i)
            world.Tick(0.02f);
    }
    // Keeps the paths under "/s/" and cuts these 3 characters, so the result compares directly
    // with names in the package list. It covers the server's whole life, so callers drop the
    // requests of earlier cases themselves.
    std::vector<std::string> PackageRequests() const {
        std::vector<std::string> out;
        for (const std::string& p : RequestPaths())
            if (p.starts_with("/s/")) out.push_back(p.substr(3));
        return out;
    }
};

TEST_F(Packages, AllPackagesLoadAndTheUpdatePassIsSkippedWithoutPersistentCopies) {
    for (bool lowTier : {false, true}) {
        SCOPED_TRACE(lowTier ? "low tier" : "parallel");
        // Counts every request, while PackageRequests() lists only those under "/s/". Using it as
        // an offset into that list works as long as nothing else is fetched: 0 in the first round,
        // 18 in the second.
        const std::size_t before = server->RequestCount();
        // The module store is static. Without this the loader check in the second round could pass
        // on modules left by the first.
        LuaModule::ClearStore();
        DeviceClassify::SetQualityLevel(lowTier ? DeviceClassify::QUALITY_LOW : DeviceClassify::QUALITY_HIGH);
        engine::World world;
        Scene scene = Build();
        std::vector<std::string> atHalfWay;
        float progress = 0;
        std::vector<std::string> tips;
        // Listeners are added before the pass starts, so the first tip is not missed. The request
        // list is copied inside the callback because it must show the state at the moment of the
        // tip.
        listenermgr::mgr.tipsAction.AddListener([&](std::string tip) {
            tips.push_back(tip);
            if (tip == "half way") atHalfWay = PackageRequests();
        });
        listenermgr::mgr.luaAddTick.AddListener([&](float p) { progress += p; });
        RunPass(world, scene);

        EXPECT_TRUE(scene.entry->activeSelf());
        EXPECT_FALSE(scene.errorPanel->activeSelf());
        EXPECT_EQ(tips, (std::vector<std::string>{"unpacking", "half way"}));
        // Compares the sum of all progress steps, not their number or size, so it holds for both
        // tiers.
        EXPECT_FLOAT_EQ(progress, 36);
        EXPECT_EQ(scene.facade->events, (std::vector<std::string>{"luazipend1", "luazipend2", "luazipend3"}));
        // Report 0 opens the pass and 1 closes a successful one, both with empty text. A failed
        // pass sends 2 with a text instead.
        EXPECT_EQ(scene.facade->decEvents, (std::vector<std::string>{"0:", "1:"}));
        EXPECT_TRUE(scene.boot->_diffList.empty());
        EXPECT_FALSE(scene.boot->_errorLoadInfo.has_value());
        std::vector<std::string> requests = PackageRequests();
        requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(before));
        ASSERT_EQ(requests.size(), 18u);
        // Parallel fetches may arrive in any order, so only their number is checked for that
        // round.
        if (lowTier) {
            // One by one in list order; the half-way tip after the 9th, "lua/cfgitem.z".
            EXPECT_TRUE(std::equal(requests.begin(), requests.end(), Boot::LuaZipFiles.begin()));
            // The copy taken at the tip still includes the first round: 18 earlier requests + 9 =
            // 27.
            ASSERT_EQ(atHalfWay.size(), before + 9);
            EXPECT_EQ(atHalfWay.back(), "lua/cfgitem.z");
        }
        std::string abs;
        EXPECT_EQ(boot::LuaLoaderDelegateFromZ("pkg_cfgitem", abs).value_or(""), "return 'lua/cfgitem.z'");
        EXPECT_EQ(Platform::PlatformHelper::BUNDLE_RES_VERSION, Res::BUNDLE_ID);
        // The listeners hold references to this round's locals. They must go before the next
        // round, which would otherwise call into variables that no longer exist.
        listenermgr::mgr = listenermgr{};
    }
}

struct RetryCase {
    const char* name;
    std::optional<testsupport::HttpFault> fault;  // on lua/cfg.z
    bool garbage;                                 // lua/cfg.z is not a package
    int expectedFetches;                          // of lua/cfg.z
    bool loads;
};

// A failed transfer is repeated until five fetches have been made, while a file that arrives but
// cannot be read fails after one. In both cases the other 17 packages must still load, and the
// fatal panel must open if this one never does.
TEST_F(Packages, FailingPackageIsRetriedAtOnceUpToFiveFetches) {
    const RetryCase cases[] = {
        {"fails 4 times, then loads", testsupport::HttpFault::WithStatus(500).Times(4), false, 5, true},
        {"fails 5 times", testsupport::HttpFault::WithStatus(500), false, 5, false},
        {"connection dropped every time", testsupport::HttpFault::Dropped(), false, 5, false},
        {"unreadable content is not fetched again", std::nullopt, true, 1, false},
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is shared by the cases, so a fault left from the previous one would hide the
        // content that this case writes.
        server->ClearFault("/s/lua/cfg.z");
        if (c.fault) server->Fault("/s/lua/cfg.z", *c.fault);
        // The explicit length of 8 keeps the zero bytes; without it the string would end after its
        // first byte.
        dir.Write("cdn/s/lua/cfg.z", c.garbage ? std::string("\x05\x00\x00\x00junk", 8)
                                               : Text(Package({{"pkg_cfg", "return 1"}})));
        const std::size_t before = server->RequestCount();
        engine::LogCapture log;
        engine::World world;
        Scene scene = Build();
        RunPass(world, scene);

        std::vector<std::string> requests = PackageRequests();
        requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "lua/cfg.z"), c.expectedFetches);
        // Every other package was fetched once and counted.
        EXPECT_EQ(requests.size(), 17u + static_cast<std::size_t>(c.expectedFetches));
        // The package that failed is counted too. The pass ends on this count, so 18 is expected
        // in every case.
        EXPECT_EQ(scene.boot->_luaZLoadedCount, 18);
        EXPECT_EQ(scene.entry->activeSelf(), c.loads);
        EXPECT_EQ(scene.errorPanel->activeSelf(), !c.loads);
        // The first milestone is sent even when a package failed; the second and third need a
        // successful load.
        EXPECT_TRUE(scene.facade->Sent("luazipend1"));
        EXPECT_EQ(scene.facade->Sent("luazipend2"), c.loads);
        EXPECT_EQ(scene.facade->Sent("luazipend3"), c.loads);
        if (c.loads) {
            EXPECT_EQ(scene.facade->decEvents, (std::vector<std::string>{"0:", "1:"}));
            continue;
        }
        EXPECT_EQ(scene.errorText->text(), "scripts failed");
        EXPECT_TRUE(log.Contains("Lua Zip loaded Fail::"));
        // ASSERT rather than EXPECT, because the next lines index both elements.
        ASSERT_EQ(scene.facade->decEvents.size(), 2u);
        EXPECT_EQ(scene.facade->decEvents[0], "0:");
        // Only the start is compared: the package name is fixed, while the rest of the text
        // depends on the kind of failure.
        EXPECT_TRUE(scene.facade->decEvents[1].starts_with("2:lua/cfg.z, ")) << scene.facade->decEvents[1];
        // Confirming the fatal panel quits.
        scene.errorPanel->transform()
            ->Find("ButtonYes")
            ->gameObject()
            ->GetComponent<engine::Button>()
            ->Click();
        EXPECT_TRUE(engine::Application::quitRequested);
        // The quit request is static, so without this the next case could pass on this case's
        // click.
        engine::Application::ResetRequests();
    }
}

struct UpdateCase {
    const char* name;
    bool lowTier;
    bool missingCopy;  // lua/module.z is listed as persistent but its file is missing
};

// The updated copies load after the shipped packages and replace modules by name, not whole
// packages. A copy that is listed but absent is fatal.
TEST_F(Packages, UpdatedCopiesOverrideShippedOnes) {
    const UpdateCase cases[] = {
        {"parallel", false, false},
        {"low tier", true, false},
        {"listed copy missing", false, true},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        LuaModule::ClearStore();
        // Removes the copies of the previous case. The last case depends on it: otherwise
        // lua/module.z would still be there.
        fs::remove_all(dir.path() / "p");
        DeviceClassify::SetQualityLevel(c.lowTier ? DeviceClassify::QUALITY_LOW
                                                  : DeviceClassify::QUALITY_HIGH);
        if (!c.missingCopy) dir.Write("p/lua/module.z", Text(Package({{"greeting", "return 'updated'"}})));
        dir.Write("p/lua/serverlist.z", Text(Package({{"serverlist", "return 'list'"}})));
        // Listed out of order: the pass follows the package list.
        Res::persistenceResList = {"lua/serverlist.z", "lua/module.z"};
        engine::LogCapture log;
        engine::World world;
        Scene scene = Build();
        RunPass(world, scene);

        EXPECT_EQ(scene.boot->_diffList, (std::vector<std::string>{"lua/module.z", "lua/serverlist.z"}));
        std::string abs;
        if (c.missingCopy) {
            EXPECT_FALSE(scene.entry->activeSelf());
            EXPECT_EQ(scene.errorText->text(), "scripts failed");
            EXPECT_TRUE(log.Contains("New Lua Zip loaded Fail::"));
            EXPECT_FALSE(scene.facade->Sent("luazipend3"));
            // The shipped packages were already stored when the copy failed, so the old module is
            // still found although the entry never runs.
            EXPECT_EQ(boot::LuaLoaderDelegateFromZ("greeting", abs).value_or(""), "return 'shipped'");
            continue;
        }
        EXPECT_TRUE(scene.entry->activeSelf());
        EXPECT_EQ(scene.boot->_luaDLoadedCount, 2);
        EXPECT_EQ(boot::LuaLoaderDelegateFromZ("greeting", abs).value_or(""), "return 'updated'");
        EXPECT_EQ(boot::LuaLoaderDelegateFromZ("serverlist", abs).value_or(""), "return 'list'");
        // Modules only in the shipped package stay.
        EXPECT_EQ(boot::LuaLoaderDelegateFromZ("pkg_module", abs).value_or(""), "return 'lua/module.z'");
        EXPECT_EQ(scene.facade->events.back(), "luazipend3");
    }
}

// A facade that sends the unpacking reports as envelopes, as the shells do,
// and whose calls can be made to fail.
class EnvelopeFacade : public RecordingFacade {
public:
    // Static because Build() creates the facade itself, and the switches must be set before that.
    // They therefore outlive the scene and have to be put back after the pass.
    static inline bool failReports = false;  // The unpacking report raises.
    static inline bool failEvents = false;   // Every milestone event raises.

    // Calls the PlatformHelper version and skips the recording one, so decEvents stays empty here
    // and the report ends up in envelopes.
    void GameResDecEvent(int type, const std::string& text) override {
        if (failReports) throw Platform::PlatformError("the shell is gone");
        PlatformHelper::GameResDecEvent(type, text);
    }
    void RecordEvent(const std::string& evt, const Platform::TextMap& table) override {
        if (failEvents) throw Platform::PlatformError("the shell is gone");
        RecordingFacade::RecordEvent(evt, table);
    }
    void CallPlatformInterface(const std::string& json) override { envelopes.push_back(json); }
    std::vector<std::string> envelopes;
};

struct DyingCase {
    const char* name;
    bool failReports, failEvents;
    bool loads;  // the entry runs; otherwise the fatal panel (tip 5005) shows
};

// Whatever fails inside a package task, the package is counted and the pass
// ends on the entry or on the fatal panel; it never waits for ever. The
// updated copy of lua/module.z here is cut short after an entry name that is
// not UTF-8, which its parse error quotes.
TEST_F(Packages, APackageTaskThatFailsOnTheWayIsStillCounted) {
    const DyingCase cases[] = {
        {"the error text goes out in the envelope", false, false, false},
        {"the unpacking report raises", true, false, false},
        {"every milestone event raises", false, true, true},
    };
    for (const DyingCase& c : cases) {
        SCOPED_TRACE(c.name);
        LuaModule::ClearStore();
        fs::remove_all(dir.path() / "p");
        DeviceClassify::SetQualityLevel(DeviceClassify::QUALITY_HIGH);
        // The length of 13 keeps the trailing zero bytes, which would otherwise be lost at the
        // first zero.
        const std::string cut("\x01\x00\x00\x00\x04\xff\xfe\xfd\xfc\x00\x00\x00\x00", 13);
        dir.Write("p/lua/module.z", c.loads ? Text(Package({{"greeting", "return 'updated'"}})) : cut);
        Res::persistenceResList = {"lua/module.z"};
        EnvelopeFacade::failReports = c.failReports;
        EnvelopeFacade::failEvents = c.failEvents;
        engine::LogCapture log;
        engine::World world;
        Scene scene = Build<EnvelopeFacade>();
        RunPass(world, scene);
        // Done before any check, since the checks can leave the round early. A failed assertion
        // inside RunPass returns here as well.
        EnvelopeFacade::failReports = EnvelopeFacade::failEvents = false;

        EXPECT_EQ(scene.boot->_luaZLoadedCount, 18);
        // The one updated copy is counted whether it loaded, failed to parse, or failed while its
        // error was being reported.
        EXPECT_EQ(scene.boot->_luaDLoadedCount, 1);
        EXPECT_EQ(scene.entry->activeSelf(), c.loads);
        EXPECT_EQ(scene.errorPanel->activeSelf(), !c.loads);
        if (c.loads) {
            EXPECT_TRUE(log.Contains("the event luazipend1 could not be sent: the shell is gone"));
            continue;
        }
        EXPECT_EQ(scene.errorText->text(), "scripts failed");
        EXPECT_TRUE(log.Contains("New Lua Zip loaded Fail::"));
        if (c.failReports) {
            EXPECT_TRUE(log.Contains("the unpacking report failed: the shell is gone"));
            continue;
        }
        // The cast is valid because this scene was built with EnvelopeFacade.
        const auto& sent = static_cast<EnvelopeFacade*>(scene.facade)->envelopes;
        const auto failure = std::find_if(sent.begin(), sent.end(), [](const std::string& e) {
            return e.find("\"type\":2") != std::string::npos;
        });
        ASSERT_NE(failure, sent.end());
        const std::string fffd = "\xEF\xBF\xBD";
        // Each of the 4 invalid bytes becomes one replacement character of 3 bytes. The quotes
        // carry a backslash because the message sits inside a JSON string.
        const std::string quoted = "lua/module.z, entry 0 (\\\"" + fffd + fffd + fffd + fffd + "\\\")";
        EXPECT_NE(failure->find(quoted), std::string::npos) << *failure;
        engine::Application::ResetRequests();
    }
}

}  // namespace
