// The background download after a real hot update against a loopback
// content server: the check of the whole-package manifest, the categories
// and their order, the carrier-data prompt, pausing, the in-flight limit,
// failures, and the script operations on Res. Each case asserts the
// requests the server saw, the files on disk and the counters.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "boot/resources/API.h"
#include "boot/update/CheckWholeVersionState.h"
#include "boot/update/HotUpdater.h"
#include "boot/resources/Res.h"
#include "boot/update/ResTipsString.h"
#include "boot/scripts/ScriptPackage.h"
#include "boot/wrap_Boot.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/net/UrlFetch.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/graphics/Text.h"
#include "platform/facade/PlatformHelper.h"
#include "tests/support/HttpServer.h"
#include "tests/support/ScriptProbe.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::NetworkReachability;
using ResUpdater::CheckWholeVersionState;
using ResUpdater::HotUpdater;
using ResUpdater::Res;
using ResUpdater::ResUtils;
using testsupport::HttpFault;

class Facade : public Platform::PlatformHelper {
public:
    std::string GetChannelId() override { return "7"; }
    int GetMediaID() override { return 12; }
};

std::string Md5(std::string_view s) {
    return ResUtils::ComputeMd5(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}

// A manifest line for a file; `size` overrides the real length (for entries
// that are listed but never fetched).
std::string Line(const std::string& name, const std::string& body, int size = -1) {
    return name + "|" + Md5(body) + "|" + std::to_string(size < 0 ? static_cast<int>(body.size()) : size) +
           "\n";
}

constexpr int kTwelveMiB = 12 * 1024 * 1024;

class Background : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::HttpServer::Options options;
        options.root = dir.path() / "cdn";
        options.requestLimit = 1000;
        server = std::make_unique<testsupport::HttpServer>(options);
        Configure();
    }
    // The settings, roots and content of one run; the same on a fresh start.
    void Configure() {
        engine::Settings::Set(engine::Resources::kFolderSetting, (dir.path() / "tips").string());
        dir.Write("tips/res_tips", "4001,download {0} MB?\n5007, (network)\n");
        engine::Application::persistentDataPath = (dir.path() / "p").string();
        engine::Application::streamingAssetsPath = (dir.path() / "s").string();
        Res::RES_BUNDLE_ID = "1.0.0";
        Res::BUNDLE_ID = "1.0";
        Res::CDN_MAIN = {server->Url("/main/")};
        Res::CDN_CONF = {server->Url("/conf/")};

        // A shipped script package and an up-to-date CDN manifest: the hot
        // update has nothing to fetch but the server list and the whole-package manifest.
        dir.Write("s/smallapp.version",
                  "1.0.0\n5\n" + Line("lua/a.z", "a") + Line("scene/shipped.bundle", "ship"));
        dir.Write("s/lua/a.z", "a");
        dir.Write("s/scene/shipped.bundle", "ship");
        dir.Write("cdn/main/app_res.version", "1.0.0\n5\n" + Line("lua/a.z", "a"));
        const auto package = ScriptPackage::Write({{"serverlist", "return {}"}});
        dir.Write("cdn/conf/1.0.0/serverlist/7_12.z", std::string(package.begin(), package.end()));
        engine::Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    void TearDown() override { Unconfigure(); }
    void Unconfigure() {
        world.reset();
        engine::UrlFetch::AbortAll();
        engine::UrlFetch::PollAll();
        Res::Reset();
        API::Reset();
        engine::Settings::Clear();
        Utils::ResTipsString::tipsDic.clear();
        engine::Application::ResetRequests();
        engine::Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
        Platform::PlatformHelper::helper.Reset();
    }

    static engine::GameObject* Child(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        return go;
    }

    // A resource served under the whole-package root and listed in its manifest.
    void Serve(const std::string& name, const std::string& body) {
        dir.Write("cdn/main/smallres/1.0/" + name, body);
        whole += Line(name, body);
    }
    void List(const std::string& line) { whole += line; }

    // Builds the scene, runs the hot update to completion and starts the
    // background check as the start-up component does.
    void StartAfterHotUpdate(bool waitForTheCheck = true) {
        dir.Write("cdn/main/smallres/1.0/whole_app.version", "1.0.0\n5\n" + whole);
        engine::GameObject::Create("Platform")->AddComponent<Facade>();
        auto* loading = Child(engine::GameObject::Create("CanvasLayers"), "loading");
        auto* errorPanel = Child(loading, "PanelError");
        Child(errorPanel, "TextContent")->AddComponent<engine::Text>();
        errorPanel->SetActive(false);
        confirmPanel = Child(loading, "PanelConfirm");
        confirm = confirmPanel->AddComponent<ResUpdater::ConfirmUpdate>();
        confirm->text = Child(Child(confirmPanel, "BackImage"), "Text#5348")->AddComponent<engine::Text>();
        updater = engine::GameObject::Create("Boot")->AddComponent<HotUpdater>();
        bool done = false;
        updater->Complete = [&] { done = true; };
        ASSERT_TRUE(RunUntil([&] { return done; }));
        updater->Complete = nullptr;
        ASSERT_FALSE(errorPanel->activeSelf());
        hotUpdateRequests = server->RequestCount();

        CheckWholeVersionState::Start();
        state = updater->GetCheckWholeVersion();
        ASSERT_NE(state, nullptr);
        if (waitForTheCheck) {
            ASSERT_TRUE(RunUntil([&] { return state->IsInitLoadingOk(); }));
        }
    }

    bool RunUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world->Tick(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Frames until no transfer is in flight.
    void Settle() {
        RunUntil([&] {
            return engine::UrlFetch::PendingCount() == 0 && updater->downloader->RunningCount() == 0;
        });
        for (int i = 0; i < 3; ++i)
            world->Tick(0.02f);
    }
    // The background requests, in arrival order, relative to the whole-package root.
    std::vector<std::string> Fetched() const {
        std::vector<std::string> out;
        auto requests = server->Requests();
        const std::string root = "/main/smallres/1.0/";
        for (std::size_t i = hotUpdateRequests; i < requests.size(); ++i)
            if (requests[i].path.starts_with(root)) out.push_back(requests[i].path.substr(root.size()));
        return out;
    }
    std::string Persistent(const std::string& name) const { return (dir.path() / "p" / name).string(); }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::HttpServer> server;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    std::string whole;  // The whole-package manifest's file lines.
    HotUpdater* updater = nullptr;
    CheckWholeVersionState* state = nullptr;
    engine::GameObject* confirmPanel = nullptr;
    ResUpdater::ConfirmUpdate* confirm = nullptr;
    std::size_t hotUpdateRequests = 0;
};

// The check files every missing resource by its first path part; loading
// serves the categories in their fixed order, one at a time with limit 0,
// and fetches only ".bundle" names of known categories. A failed fetch is
// counted as done, leaves no file and is not retried.
TEST_F(Background, CategoriesOrderAndOutcomes) {
    Serve("ui/panel.bundle", "ui panel");
    Serve("shader/all.bundle", "shaders");
    Serve("scene/town.bundle", "town");
    Serve("avatar/broken.bundle", "avatar");
    Serve("avatar/cut.bundle", "avatar cut short");
    Serve("tv/intro.bundle", "intro");
    Serve("sound/notes.txt", "no bundle");  // filed, never fetched
    Serve("misc.bundle", "no folder");      // counted, never filed
    Serve("other/x.bundle", "unknown");     // counted, never filed
    List(Line("scene/shipped.bundle", "ship"));
    server->Fault("/main/smallres/1.0/avatar/broken.bundle", HttpFault::Corrupted());
    server->Fault("/main/smallres/1.0/avatar/cut.bundle", HttpFault::Truncated(5));
    ASSERT_NO_FATAL_FAILURE(StartAfterHotUpdate());

    EXPECT_EQ(Res::loadedSmallAllCount, 9);
    EXPECT_EQ(Res::loadAllSize, 8 + 7 + 4 + 6 + 16 + 5 + 9 + 9 + 7);
    EXPECT_FALSE(state->isLoadResOver);
    EXPECT_EQ(state->Category(ResUpdater::SCENE).size(), 1u);
    EXPECT_EQ(state->Category(ResUpdater::SOUND).size(), 1u);
    EXPECT_EQ(state->Category(ResUpdater::AVATAR).size(), 2u);
    EXPECT_EQ(state->Category(ResUpdater::AVATAR).Find("avatar/cut.bundle")->type, ResUpdater::AVATAR);
    // The shipped copy answers from the streaming assets.
    EXPECT_EQ(Res::CheckResIsLocal("scene/shipped.bundle"),
              (dir.path() / "s").string() + "/scene/shipped.bundle");
    EXPECT_EQ(Res::CheckResIsLocal("scene/town.bundle"), "0");
    EXPECT_TRUE(Fetched().empty());  // nothing until the scripts ask

    Res::BegionLoadingRes(false, 0);
    Settle();
    EXPECT_EQ(Fetched(),
              (std::vector<std::string>{"scene/town.bundle", "tv/intro.bundle", "avatar/broken.bundle",
                                        "avatar/cut.bundle", "ui/panel.bundle", "shader/all.bundle"}));
    for (const auto& [name, body] : std::vector<std::pair<std::string, std::string>>{
             {"scene/town.bundle", "town"}, {"tv/intro.bundle", "intro"}, {"ui/panel.bundle", "ui panel"}}) {
        EXPECT_EQ(testsupport::TempDir::Read(Persistent(name)), body);
        EXPECT_TRUE(Res::IsInPersistent(name)) << name;
        EXPECT_EQ(Res::CheckResIsLocal(name), Persistent(name));
        ASSERT_TRUE(Res::localNewResInfos->Find(name)) << name;
        EXPECT_EQ(Res::localNewResInfos->Find(name)->md5, Md5(body));
    }
    for (const char* name : {"avatar/broken.bundle", "avatar/cut.bundle"}) {
        EXPECT_FALSE(fs::exists(Persistent(name))) << name;
        EXPECT_FALSE(fs::exists(Persistent(name) + ".part")) << name;
        EXPECT_FALSE(Res::IsInPersistent(name)) << name;
    }
    EXPECT_EQ(Res::loadedSmallCount, 6);  // failures count too
    EXPECT_EQ(Res::loadedSize, 4 + 5 + 6 + 16 + 8 + 7);
    EXPECT_TRUE(state->isLoadResOver);
    EXPECT_EQ(state->iCurLoadingNum, 0);
}

// Scripts that start the loading while the manifests are still being read
// get the whole download once the check has filed the resources.
TEST_F(Background, LoadingStartedBeforeTheCheckEndsRunsAfterIt) {
    Serve("scene/town.bundle", "town");
    Serve("ui/panel.bundle", "ui panel");
    ASSERT_NO_FATAL_FAILURE(StartAfterHotUpdate(false));
    ASSERT_FALSE(state->IsInitLoadingOk());
    Res::BegionLoadingRes(false, 0);  // one at a time: the requests come in category order
    EXPECT_FALSE(state->isLoadResOver);
    ASSERT_TRUE(RunUntil([&] { return state->IsInitLoadingOk(); }));
    Settle();
    EXPECT_EQ(Fetched(), (std::vector<std::string>{"scene/town.bundle", "ui/panel.bundle"}));
    EXPECT_EQ(testsupport::TempDir::Read(Persistent("ui/panel.bundle")), "ui panel");
    EXPECT_TRUE(state->isLoadResOver);
}

// Every entry shipped or already fetched in an earlier run: nothing to do,
// over right after the check; loading then asks for nothing.
TEST_F(Background, NothingLeftIsOverAtOnce) {
    dir.Write("p/ui/old.bundle", "old");
    dir.Write("p/localres_app.version", "1.0.0\nui/old.bundle|" + Md5("old") + "|3|0|0\n");
    Serve("ui/old.bundle", "old");
    List(Line("scene/shipped.bundle", "ship"));
    ASSERT_NO_FATAL_FAILURE(StartAfterHotUpdate());
    EXPECT_TRUE(state->isLoadResOver);
    EXPECT_EQ(Res::loadedSmallAllCount, 0);
    EXPECT_EQ(Res::loadAllSize, 0);
    EXPECT_TRUE(Res::IsInPersistent("ui/old.bundle"));
    Res::BegionLoadingRes(false, 3);
    Settle();
    EXPECT_TRUE(Fetched().empty());
}

// The carrier-data prompt: the remainder above 10 MiB on carrier data asks
// first (its size filled into the tip); no fetches nothing in this run, yes
// starts the downloads; on wireless there is no prompt at any size.
TEST_F(Background, CarrierDataPrompt) {
    struct Case {
        const char* name;
        NetworkReachability network;
        int bigSize;   // declared size of a listed, never-fetched resource
        bool prompt;   // expected
        bool yes;      // the answer
        bool fetches;  // expected
    };
    const Case cases[] = {
        {"carrier, 12 MiB, yes", NetworkReachability::ReachableViaCarrierDataNetwork, kTwelveMiB, true, true,
         true},
        {"carrier, 12 MiB, no", NetworkReachability::ReachableViaCarrierDataNetwork, kTwelveMiB, true, false,
         false},
        {"carrier, 10 MiB exactly", NetworkReachability::ReachableViaCarrierDataNetwork, 10485760 - 4, false,
         false, true},
        {"wireless, 12 MiB", NetworkReachability::ReachableViaLocalAreaNetwork, kTwelveMiB, false, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh run: new scene, empty persistent folder.
        Unconfigure();
        fs::remove_all(dir.path() / "p");
        world = std::make_unique<engine::World>();
        whole.clear();
        Configure();
        Serve("scene/town.bundle", "town");
        List("sound/music.ogg|" + Md5("x") + "|" + std::to_string(c.bigSize) + "\n");
        ASSERT_NO_FATAL_FAILURE(StartAfterHotUpdate());
        engine::Application::internetReachability = c.network;

        Res::BegionLoadingRes(false, 3);
        EXPECT_EQ(confirmPanel->activeSelf(), c.prompt);
        EXPECT_EQ(state->is4GPromptingShow, c.prompt);
        if (c.prompt) {
            EXPECT_EQ(confirm->text->text(), "download 12.0 MB?");
            if (c.yes)
                confirm->OnYse();
            else
                confirm->OnNo();
            EXPECT_FALSE(confirmPanel->activeSelf());
            EXPECT_FALSE(confirm->ConfirmAction);
            EXPECT_FALSE(confirm->CancelAction);
        }
        Settle();
        EXPECT_EQ(Fetched().size(), c.fetches ? 1u : 0u);
        EXPECT_EQ(fs::exists(Persistent("scene/town.bundle")), c.fetches);
        // Asked once: a later restart neither prompts again nor fetches after a no.
        Res::RestartLoadingRes();
        Settle();
        EXPECT_FALSE(confirmPanel->activeSelf());
        EXPECT_EQ(Fetched().size(), c.fetches ? 1u : 0u);
    }
}

// A move to carrier data while loading asks on the next completion, with
// what is left rather than the whole; nothing more starts until the answer.
TEST_F(Background, CarrierDataPromptMidwayShowsTheRemainder) {
    Serve("scene/town.bundle", std::string(200 * 1024, 't'));
    Serve("ui/later.bundle", "later");
    List("sound/music.ogg|" + Md5("x") + "|" + std::to_string(kTwelveMiB - 5) + "\n");
    ASSERT_NO_FATAL_FAILURE(StartAfterHotUpdate());
    EXPECT_EQ(Res::loadAllSize, kTwelveMiB + 200 * 1024);  // 12.2 MiB in all

    Res::BegionLoadingRes(false, 0);  // on wireless: no prompt, one in flight
    EXPECT_FALSE(confirmPanel->activeSelf());
    engine::Application::internetReachability = NetworkReachability::ReachableViaCarrierDataNetwork;
    Settle();
    EXPECT_EQ(Fetched(), std::vector<std::string>{"scene/town.bundle"});
    EXPECT_TRUE(confirmPanel->activeSelf());
    EXPECT_EQ(confirm->text->text(), "download 12.0 MB?");  // what is left, not all
    EXPECT_FALSE(state->is4GLoadedRes);

    confirm->OnYse();
    Settle();
    EXPECT_EQ(Fetched(), (std::vector<std::string>{"scene/town.bundle", "ui/later.bundle"}));
    EXPECT_TRUE(fs::exists(Persistent("ui/later.bundle")));
}

// Pausing and the second BegionLoadingRes: the second call only changes the
// pause flag and the limit, starting nothing by itself. AddLoadingRes
// fetches a resource at once, even while paused, and only one still to
// fetch. Restart resumes with the limit plus one in flight.
TEST_F(Background, PauseLimitAndAhead) {
    for (int i = 0; i < 6; ++i)
        Serve("scene/s" + std::to_string(i) + ".bundle", "scene " + std::to_string(i));
    Serve("ui/wanted.bundle", "wanted");
    ASSERT_NO_FATAL_FAILURE(StartAfterHotUpdate());

    Res::BegionLoadingRes(true, 3);
    EXPECT_TRUE(Res::IsLoadingStop());
    Res::BegionLoadingRes(false, 1);
    EXPECT_FALSE(Res::IsLoadingStop());
    EXPECT_EQ(state->iMaxLoadingNum, 1);
    Settle();
    EXPECT_TRUE(Fetched().empty());  // loading had been started paused

    Res::StopLoadingRes();
    Res::AddLoadingRes("ui/wanted.bundle");
    Res::AddLoadingRes("ui/not-listed.bundle");
    Settle();
    EXPECT_EQ(Fetched(), std::vector<std::string>{"ui/wanted.bundle"});
    EXPECT_TRUE(fs::exists(Persistent("ui/wanted.bundle")));
    Res::AddLoadingRes("ui/wanted.bundle");  // done already: not again
    Settle();
    EXPECT_EQ(Fetched().size(), 1u);

    // Limit 1 keeps two in flight while the bodies are slow.
    for (int i = 0; i < 6; ++i)
        server->Fault("/main/smallres/1.0/scene/s" + std::to_string(i) + ".bundle",
                      HttpFault::SlowBody(2, std::chrono::milliseconds(30)));
    Res::RestartLoadingRes();
    EXPECT_EQ(updater->downloader->RunningCount(), 2u);
    EXPECT_EQ(state->iCurLoadingNum, 2);
    ASSERT_TRUE(RunUntil([&] { return Fetched().size() >= 3; }));
    Res::StopLoadingRes();
    Settle();
    const std::size_t whenPaused = Fetched().size();
    EXPECT_EQ(whenPaused, 3u);
    Res::RestartLoadingRes();
    Settle();
    EXPECT_EQ(Fetched().size(), 7u);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Res::IsInPersistent("scene/s" + std::to_string(i) + ".bundle"));
    EXPECT_TRUE(state->isLoadResOver);
}

// Resources the scripts fetched themselves are recorded with the
// manifest's MD5 and size and counted; neither they nor a resource
// fetched ahead start the loading.
TEST_F(Background, ScriptFetchedResources) {
    Serve("ui/self.bundle", "fetched by the scripts");
    Serve("scene/town.bundle", "town");
    Serve("ui/ahead.bundle", "ahead");
    ASSERT_NO_FATAL_FAILURE(StartAfterHotUpdate());
    // Fetching one ahead before the loading was started starts nothing else.
    Res::AddLoadingRes("ui/ahead.bundle");
    Settle();
    EXPECT_EQ(Fetched(), std::vector<std::string>{"ui/ahead.bundle"});
    EXPECT_TRUE(Res::IsInPersistent("ui/ahead.bundle"));
    Res::LuaLoadingResToLocal("ui/self.bundle", 999);
    Res::LuaLoadingResToLocal("ui/unlisted.bundle", 5);
    Settle();
    EXPECT_EQ(Fetched().size(), 1u);
    ASSERT_TRUE(Res::localNewResInfos->Find("ui/self.bundle"));
    EXPECT_EQ(Res::localNewResInfos->Find("ui/self.bundle")->md5, Md5("fetched by the scripts"));
    EXPECT_EQ(Res::localNewResInfos->Find("ui/self.bundle")->size, 22);
    ASSERT_TRUE(Res::localNewResInfos->Find("ui/unlisted.bundle"));
    EXPECT_EQ(Res::localNewResInfos->Find("ui/unlisted.bundle")->md5, "");
    EXPECT_TRUE(Res::IsInPersistent("ui/self.bundle"));
    EXPECT_EQ(Res::loadedSmallCount, 3);
    EXPECT_EQ(Res::loadedSize, 5 + 22 + 4);  // capped at the total
    EXPECT_EQ(state->iCurLoadingNum, 0);
}

// The scripts drive the download through Res and read its counters; a
// resource they report as fetched themselves is not fetched again.
TEST_F(Background, ScriptsDriveTheDownload) {
    Serve("scene/town.bundle", "town");
    Serve("ui/self.bundle", "self");
    ASSERT_NO_FATAL_FAILURE(StartAfterHotUpdate());
    engine::lua::ScriptRuntime rt;
    testsupport::RegisterEngineLists(rt.State());
    engine::lua::RegisterNow(rt.State(), boot::GetBootBindList());
    auto eval = [&](const std::string& code) {
        EXPECT_TRUE(rt.RunChunk("__r = tostring(" + code + ")", "=test"));
        lua_getglobal(rt.State(), "__r");
        std::string out = lua_isstring(rt.State(), -1) ? lua_tostring(rt.State(), -1) : "?";
        lua_pop(rt.State(), 1);
        return out;
    };
    const std::string R = "ResUpdater.Res.";
    EXPECT_EQ(eval(R + "IsInitLoadingOk()"), "true");
    EXPECT_EQ(eval(R + "loadedSmallAllCount"), "2");
    EXPECT_EQ(eval(R + "loadAllSize"), "8");
    EXPECT_TRUE(rt.RunChunk(
        R + "LuaLoadingResToLocal('ui/self.bundle', 0) " + R + "BegionLoadingRes(true, 3)", "=t"));
    EXPECT_EQ(eval(R + "IsLoadingStop()"), "true");
    // A size no resource can have is refused like any bad argument.
    for (const char* size : {"1e300", "0/0"}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(rt.RunChunk(R + "LuaLoadingResToLocal('ui/odd.bundle', " + size + ")", "=t"));
        EXPECT_FALSE(Res::localNewResInfos->Find("ui/odd.bundle"));
    }
    EXPECT_TRUE(rt.RunChunk(R + "RestartLoadingRes()", "=t"));
    Settle();
    EXPECT_EQ(Fetched(), std::vector<std::string>{"scene/town.bundle"});
    EXPECT_EQ(eval(R + "loadedSmallCount"), "2");
    EXPECT_EQ(eval(R + "loadedSize"), "8");
    EXPECT_TRUE(state->isLoadResOver);
}

// Without a hot-update component every operation is harmless.
TEST(BackgroundWithoutUpdater, OperationsDoNothing) {
    ASSERT_EQ(HotUpdater::Instance, nullptr);
    CheckWholeVersionState::Start();
    Res::BegionLoadingRes(false, 3);
    Res::StopLoadingRes();
    Res::RestartLoadingRes();
    Res::AddLoadingRes("scene/a.bundle");
    Res::LuaLoadingResToLocal("scene/a.bundle", 3);
    EXPECT_FALSE(Res::IsLoadingStop());
    EXPECT_FALSE(Res::IsInitLoadingOk());
    EXPECT_EQ(Res::loadedSmallCount, 0);
    EXPECT_EQ(Res::CheckResIsLocal("scene/a.bundle"), "0");
}

TEST(BackgroundCategories, FirstPathPart) {
    const std::pair<const char*, int> cases[] = {
        {"scene/a.bundle", ResUpdater::SCENE},
        {"tv/a", ResUpdater::TV},
        {"avatar/x/y.bundle", ResUpdater::AVATAR},
        {"ui/a", ResUpdater::UI},
        {"anim/a", ResUpdater::ANIM},
        {"raw/a", ResUpdater::RAW},
        {"sound/a", ResUpdater::SOUND},
        {"sfx/a", ResUpdater::SFX},
        {"shader/a", ResUpdater::SHADER},
        {"scene", 0},
        {"/scene/a", 0},
        {"Scene/a", 0},
        {"scenes/a", 0},
        {"", 0},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(CheckWholeVersionState::CategoryOf(name), type) << name;
}

}  // namespace
