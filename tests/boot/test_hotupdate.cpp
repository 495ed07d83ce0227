// The hot update end to end against a loopback content server: manifests,
// the server list, changed files with the confirmation panel, and the
// fatal tips. Each scenario asserts tips, events, files and requests.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "boot/resources/API.h"
#include "boot/update/HotUpdater.h"
#include "boot/resources/Res.h"
#include "boot/update/ResTipsString.h"
#include "boot/scripts/ScriptPackage.h"
#include "boot/startup/listenermgr.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/net/UrlFetch.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/graphics/Text.h"
#include "platform/facade/PlatformError.h"
#include "platform/facade/PlatformHelper.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ResUpdater::HotUpdater;
using ResUpdater::Res;
using ResUpdater::ResUtils;
using testsupport::HttpFault;

class RecordingFacade : public Platform::PlatformHelper {
public:
    static inline bool failReports = false;  // Every report raises once recorded.

    void RecordEvent(const std::string& evt, const Platform::TextMap& table) override {
        std::string e = evt;
        for (const auto& [k, v] : table)
            e += " " + k + "=" + v;
        events.push_back(e);
        if (failReports) throw Platform::PlatformError("the shell is gone");
    }
    void GameResReqEvent(int, const std::string&, const std::string&, const std::string&) override {
        if (failReports) throw Platform::PlatformError("the shell is gone");
    }
    void GameUpdateAssetEvent(int, const std::string&, const std::string&, const std::string&) override {
        if (failReports) throw Platform::PlatformError("the shell is gone");
    }
    std::string GetChannelId() override { return "7"; }
    int GetMediaID() override { return 12; }
    std::vector<std::string> events;
};

std::string Md5(std::string_view s) {
    return ResUtils::ComputeMd5(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}

std::string Line(const std::string& name, const std::string& body, bool zeroSize = false) {
    return name + "|" + Md5(body) + "|" + std::to_string(zeroSize ? 0 : body.size()) + "\n";
}

enum class Answer { None, Yes, No };

struct Scenario {
    const char* name;
    const char* cdnBundle;              // bundle id in the CDN manifest; nullptr: no CDN manifest
    int cdnVersion;                     // its version
    bool changedB;                      // the CDN lists a new lua/b.z
    bool zeroSizes;                     // its sizes are all 0
    Answer answer;                      // press on the confirmation panel
    int serverList;                     // on the server: 0 none, 1 a package, 2 not a package
    bool olderServerList;               // an older copy lies in the persistent folder
    std::optional<HttpFault> resFault;  // on the changed file
    // Expected:
    bool completes;
    const char* errorText;  // error panel text, nullptr: closed
    const char* resVersion;
    bool downloadsB;
    bool quits;
    // The boot panel's calls, checked when given: the tips shown ("|" between),
    // the progress stops and resumes ('s', 'r') and the download fractions.
    const char* tips = nullptr;
    const char* pauses = nullptr;
    const char* fractions = nullptr;
};

class HotUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::HttpServer::Options options;
        options.root = dir.path() / "cdn";
        options.requestLimit = 1000;
        server = std::make_unique<testsupport::HttpServer>(options);
    }
    void TearDown() override {
        engine::UrlFetch::AbortAll();
        engine::UrlFetch::PollAll();
        Res::Reset();
        API::Reset();
        engine::Settings::Clear();
        Utils::ResTipsString::tipsDic.clear();
        engine::Application::ResetRequests();
        Platform::PlatformHelper::helper.Reset();
    }
    static engine::GameObject* Child(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        return go;
    }
    struct Scene {
        RecordingFacade* facade;
        engine::GameObject* errorPanel;
        engine::Text* errorText;
        engine::Button* errorButton;
        engine::GameObject* confirmPanel;
        ResUpdater::ConfirmUpdate* confirm;
    };
    // The facade, the loading canvas with the error and confirmation panels.
    static Scene BuildScene() {
        auto* facade = engine::GameObject::Create("Platform")->AddComponent<RecordingFacade>();
        auto* root = engine::GameObject::Create("CanvasLayers");
        auto* loading = Child(root, "loading");
        auto* errorPanel = Child(loading, "PanelError");
        auto* errorText = Child(errorPanel, "TextContent")->AddComponent<engine::Text>();
        auto* errorButton = Child(errorPanel, "ButtonYes")->AddComponent<engine::Button>();
        errorPanel->SetActive(false);
        auto* confirmPanel = Child(loading, "PanelConfirm");
        auto* confirm = confirmPanel->AddComponent<ResUpdater::ConfirmUpdate>();
        confirm->text = Child(Child(confirmPanel, "BackImage"), "Text#5348")->AddComponent<engine::Text>();

        return {facade, errorPanel, errorText, errorButton, confirmPanel, confirm};
    }
    // Writes the content folder, the streaming and persistent files and the settings of a scenario.
    void Prepare(const Scenario& s) {
        fs::remove_all(dir.path() / "cdn");
        fs::remove_all(dir.path() / "p");
        fs::remove_all(dir.path() / "s");
        Res::Reset();
        API::Reset();
        engine::Settings::Clear();
        engine::Settings::Set(engine::Resources::kFolderSetting, (dir.path() / "tips").string());
        dir.Write("tips/res_tips",
                  "4001,update of {0} MB\n5002,no server list\n5003,no manifest\n5004,files failed\n"
                  "5007, (network)\n3001,{0} of {1}\n31,t31\n41,t41\n42,t42\n61,t61\n62,t62\n99,t99\n");
        Utils::ResTipsString::tipsDic.clear();
        engine::Application::ResetRequests();
        engine::Application::persistentDataPath = (dir.path() / "p").string();
        engine::Application::streamingAssetsPath = (dir.path() / "s").string();
        Platform::PlatformHelper::helper.Reset();
        Res::RES_BUNDLE_ID = "1.0.0";
        Res::BUNDLE_ID = "1.0";
        Res::CDN_MAIN = {server->Url("/main/")};
        Res::CDN_CONF = {server->Url("/conf/")};

        dir.Write("s/smallapp.version", "1.0.0\n5\n" + Line("lua/a.z", a) + Line("lua/b.z", b));
        dir.Write("s/lua/a.z", a);
        dir.Write("s/lua/b.z", b);
        if (s.cdnBundle)
            dir.Write("cdn/main/app_res.version", std::string(s.cdnBundle) + "\n" +
                                                      std::to_string(s.cdnVersion) + "\n" +
                                                      Line("lua/a.z", a, s.zeroSizes) +
                                                      Line("lua/b.z", s.changedB ? newB : b, s.zeroSizes));
        dir.Write("cdn/main/" + std::to_string(s.cdnVersion) + "/lua/a.z", a);
        dir.Write("cdn/main/" + std::to_string(s.cdnVersion) + "/lua/b.z", newB);
        if (s.resFault) server->Fault("/main/" + std::to_string(s.cdnVersion) + "/lua/b.z", *s.resFault);
        const auto package = ScriptPackage::Write({{"serverlist", "return {}"}});
        if (s.serverList == 1)
            dir.Write("cdn/conf/1.0.0/serverlist/7_12.z", std::string(package.begin(), package.end()));
        if (s.serverList == 2) dir.Write("cdn/conf/1.0.0/serverlist/7_12.z", "not a package");
        if (s.olderServerList) dir.Write("p/lua/serverlist.z", "older server list");
        dir.Write("cdn/main/smallres/1.0/whole_app.version", "1.0.0\n5\n");
    }
    // persistentB: a copy of lua/b.z already in the persistent folder, listed
    // there with the changed file's MD5 and size; nullptr: none.
    // tweak: changes to the content after it is written.
    void Run(const Scenario& s, const char* persistentB = nullptr, const std::function<void()>& tweak = {}) {
        SCOPED_TRACE(s.name);
        Prepare(s);
        if (tweak) tweak();
        if (persistentB) {
            dir.Write("p/app_res.version", "1.0.0\n5\n" + Line("lua/b.z", newB));
            dir.Write("p/lua/b.z", persistentB);
        }
        const auto package = ScriptPackage::Write({{"serverlist", "return {}"}});
        std::size_t before = server->RequestCount();

        engine::World world;
        Scene scene = BuildScene();
        auto* facade = scene.facade;
        auto* errorPanel = scene.errorPanel;
        auto* errorText = scene.errorText;
        auto* errorButton = scene.errorButton;
        auto* confirmPanel = scene.confirmPanel;
        auto* confirm = scene.confirm;
        std::string tips, pauses, fractions;
        auto& mgr = listenermgr::mgr;
        const auto tipsId =
            mgr.tipsAction.AddListener([&](std::string t) { tips += (tips.empty() ? "" : "|") + t; });
        const auto pausesId =
            mgr.stopUpdateProgress.AddListener([&](bool stop) { pauses += stop ? 's' : 'r'; });
        const auto fractionsId = mgr.hotUpdateTick.AddListener(
            [&](float f) { fractions += (fractions.empty() ? "" : " ") + fmt::format("{}", f); });
        struct Unsubscribe {  // also when an assertion leaves early
            std::function<void()> run;
            ~Unsubscribe() { run(); }
        } unsubscribe{[&] {
            mgr.tipsAction.RemoveListener(tipsId);
            mgr.stopUpdateProgress.RemoveListener(pausesId);
            mgr.hotUpdateTick.RemoveListener(fractionsId);
        }};
        int completes = 0;
        auto* updater = engine::GameObject::Create("Boot")->AddComponent<HotUpdater>();
        updater->Complete = [&] { ++completes; };
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        bool answered = false;
        while (completes == 0 && !errorPanel->activeSelf() && !engine::Application::quitRequested) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            world.Tick(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (confirmPanel->activeSelf() && !answered) {
                ASSERT_NE(s.answer, Answer::None) << "confirmation asked";
                EXPECT_EQ(confirm->text->text(), "update of 0.0 MB");
                answered = true;
                if (s.answer == Answer::Yes) confirm->OnYse();
                if (s.answer == Answer::No) confirm->OnNo();
                EXPECT_FALSE(confirmPanel->activeSelf());
            }
        }
        for (int i = 0; i < 3; ++i)
            world.Tick(0.02f);
        if (s.tips) {
            EXPECT_EQ(tips, s.tips);
        }
        if (s.pauses) {
            EXPECT_EQ(pauses, s.pauses);
        }
        if (s.fractions) {
            EXPECT_EQ(fractions, s.fractions);
        }
        EXPECT_EQ(answered, s.answer != Answer::None);
        EXPECT_EQ(completes, s.completes ? 1 : 0);
        EXPECT_EQ(engine::Application::quitRequested, s.quits);
        if (s.errorText) {
            EXPECT_TRUE(errorPanel->activeSelf());
            EXPECT_EQ(errorText->text(), s.errorText);
            errorButton->onClick.Invoke();
            EXPECT_TRUE(engine::Application::quitRequested);
        } else {
            EXPECT_FALSE(errorPanel->activeSelf());
        }
        if (s.resVersion) {
            EXPECT_EQ(Res::RES_VERSION, s.resVersion);
        }

        const std::string p = (dir.path() / "p").string() + "/";
        std::vector<std::string> paths;
        auto collect = [&] {
            paths.clear();
            for (const auto& r : server->Requests())
                paths.push_back(r.path);
            paths.erase(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(before));
        };
        auto asked = [&](const std::string& path) {
            return std::find(paths.begin(), paths.end(), path) != paths.end();
        };
        // A fatal answer can come before the server has seen the other two
        // manifest requests, which were sent at the same time.
        const auto seen = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (collect(); std::chrono::steady_clock::now() < seen; collect()) {
            if (asked("/main/app_res.version") && asked("/conf/1.0.0/serverlist/7_12.z") &&
                asked("/main/smallres/1.0/whole_app.version"))
                break;
            world.Tick(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(asked("/main/app_res.version"));
        EXPECT_TRUE(asked("/conf/1.0.0/serverlist/7_12.z"));
        EXPECT_TRUE(asked("/main/smallres/1.0/whole_app.version"));
        // An unchanged file is never fetched; with sizes 0 nothing matches the streaming copy.
        EXPECT_EQ(asked("/main/" + std::to_string(s.cdnVersion) + "/lua/a.z"), s.zeroSizes);
        bool askedB = asked("/main/" + std::to_string(s.cdnVersion) + "/lua/b.z");
        EXPECT_EQ(askedB, s.downloadsB || s.resFault.has_value());
        if (s.downloadsB) {
            EXPECT_EQ(testsupport::TempDir::Read(p + "lua/b.z"), newB);
            EXPECT_TRUE(Res::IsInPersistent("lua/b.z"));
        } else if (persistentB) {
            EXPECT_EQ(testsupport::TempDir::Read(p + "lua/b.z"), persistentB);
            EXPECT_TRUE(Res::IsInPersistent("lua/b.z"));
        } else {
            EXPECT_FALSE(fs::exists(p + "lua/b.z"));
        }
        if (s.serverList == 1 && s.completes) {
            EXPECT_EQ(testsupport::TempDir::Read(p + "lua/serverlist.z"),
                      std::string(package.begin(), package.end()));
        }
        if (s.serverList != 1 && s.olderServerList) {
            EXPECT_EQ(testsupport::TempDir::Read(p + "lua/serverlist.z"), "older server list");
        }
        if (s.completes) {
            EXPECT_TRUE(Res::IsInPersistent("lua/serverlist.z"));
            EXPECT_EQ(testsupport::TempDir::Read(p + "whole_app.version"), "1.0.0\n5\n");
            if (s.downloadsB) {  // the new manifest is committed
                EXPECT_FALSE(fs::exists(p + "app_res.version.latest"));
                EXPECT_TRUE(fs::exists(p + "app_res.version"));
            }
            EXPECT_EQ(facade->events.back(), "gameappresok");
        }
        auto sent = [&](const char* e) {
            return std::find(facade->events.begin(), facade->events.end(), e) != facade->events.end();
        };
        EXPECT_EQ(sent("updateconfirm operation=0"), s.answer == Answer::Yes);
        EXPECT_EQ(sent("updateconfirm operation=1"), s.answer == Answer::No);
    }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::HttpServer> server;
    const std::string a = "package a", b = "package b", newB = "package b, changed";
};

TEST_F(HotUpdate, Scenarios) {
    const Scenario scenarios[] = {
        // name, cdn bundle, version, changed b, zero sizes, answer, server list, older list, fault,
        // completes, error text, RES_VERSION, downloads b, quits, tips, progress stops, fractions
        {"no update", "1.0.0", 5, false, false, Answer::None, 1, false, std::nullopt, true, nullptr, "5",
         false, false, "t61|t31|t62|t99", "r", ""},
        {"changed, confirmed", "1.0.0", 6, true, false, Answer::Yes, 1, false, std::nullopt, true, nullptr,
         "6", true, false, "t61|t31|t62|t42|t41|0.0 of 0.0|0.0 of 0.0|t99", "rsr", "0 1 1"},
        {"changed, declined", "1.0.0", 6, true, false, Answer::No, 1, false, std::nullopt, false, nullptr,
         "6", false, true, "t61|t31|t62|t42", "rs", ""},
        {"changed, all sizes 0", "1.0.0", 6, true, true, Answer::None, 1, false, std::nullopt, true, nullptr,
         "6", true, false, "t61|t31|t62|t42|t41|0.0 of 0.0|0.0 of 0.0|0.0 of 0.0|t99", "r", "0 1 1 1"},
        {"newer manifest, same files", "1.0.0", 6, false, false, Answer::None, 1, false, std::nullopt, true,
         nullptr, "6", false, false},
        {"other bundle id", "2.0.0", 9, true, false, Answer::None, 1, false, std::nullopt, true, nullptr, "9",
         false, false, "t61|t31|t62|t99", "r", ""},
        {"no CDN manifest", nullptr, 6, false, false, Answer::None, 1, false, std::nullopt, false,
         "no manifest (network)", nullptr, false, false, "t61|t31|t62", "rs", ""},
        {"server list missing", "1.0.0", 5, false, false, Answer::None, 0, false, std::nullopt, false,
         "no server list (network)", nullptr, false, false, "t61|t31|t62", "rs", ""},
        {"server list not a package, older copy", "1.0.0", 5, false, false, Answer::None, 2, true,
         std::nullopt, true, nullptr, "5", false, false},
        {"server list not a package, no copy", "1.0.0", 5, false, false, Answer::None, 2, false, std::nullopt,
         false, "no server list (network)", nullptr, false, false},
        {"server list missing, older copy", "1.0.0", 5, false, false, Answer::None, 0, true, std::nullopt,
         true, nullptr, "5", false, false},
        {"changed file corrupt", "1.0.0", 6, true, true, Answer::None, 1, false, HttpFault::Corrupted(),
         false, "files failed (network)", "6", false, false,
         "t61|t31|t62|t42|t41|0.0 of 0.0|0.0 of 0.0|0.0 of 0.0", "r", "0 1 1"},
    };
    for (const Scenario& s : scenarios)
        Run(s);
}

// A download that goes on for seconds is logged with the bytes that have
// arrived so far, not only when a file is complete.
TEST_F(HotUpdate, ALongDownloadLogsItsProgress) {
    Scenario slow{"changed, confirmed, slow", "1.0.0", 6, true, false, Answer::Yes, 1, false,
                  HttpFault::SlowBody(1, std::chrono::milliseconds(150)), true, nullptr, "6", true, false};
    engine::LogCapture log;
    Run(slow);
    std::vector<std::string> lines;
    for (const std::string& text : log.Texts(engine::LogType::Log))
        if (text.rfind("hot update download: ", 0) == 0) lines.push_back(text);
    ASSERT_FALSE(lines.empty());
    unsigned done = 0;
    ASSERT_EQ(std::sscanf(lines.front().c_str(), "hot update download: %u of 18 B (", &done), 1) << lines.front();
    EXPECT_GT(done, 0u) << lines.front();
}

// Sizes on the panels: mebibytes with one decimal, a half tenth rounded up.
TEST(HotUpdateText, MebibytesWithOneDecimal) {
    constexpr std::int64_t kMiB = 1024 * 1024;
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0.0"},
        {1, "0.0"},
        {kMiB / 20 - 1, "0.0"},
        {kMiB / 20 + 1, "0.1"},
        {kMiB / 4, "0.3"},
        {kMiB * 3 / 4, "0.8"},
        {kMiB * 5 / 4, "1.3"},
        {kMiB * 2 - 1, "2.0"},
        {kMiB * 3 * 1024, "3072.0"},
        {-kMiB / 4, "-0.3"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(HotUpdater::MiB(bytes), text) << bytes;
}

// A CDN manifest without a bundle id or version and a failed whole-package
// manifest each end the update with tip 5003; no whole-package manifest is
// left in the persistent folder by a failed fetch.
TEST_F(HotUpdate, ManifestFailuresAreFatal) {
    const Scenario fatal{"fatal",
                         "1.0.0",
                         5,
                         false,
                         false,
                         Answer::None,
                         1,
                         false,
                         std::nullopt,
                         false,
                         "no manifest (network)",
                         nullptr,
                         false,
                         false};
    const std::string whole = "/main/smallres/1.0/whole_app.version";
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"CDN manifest without a version", [&] { dir.Write("cdn/main/app_res.version", "1.0.0\nsoon\n"); }},
        {"CDN manifest empty", [&] { dir.Write("cdn/main/app_res.version", ""); }},
        {"whole-package manifest missing",
         [&] { fs::remove(dir.path() / "cdn/main/smallres/1.0/whole_app.version"); }},
        {"whole-package manifest cut short", [&] { server->Fault(whole, HttpFault::Truncated(3).Times(1)); }},
        {"whole-package manifest dropped", [&] { server->Fault(whole, HttpFault::Dropped().Times(1)); }},
    };
    for (const auto& [name, tweak] : cases) {
        SCOPED_TRACE(name);
        Run(fatal, nullptr, tweak);
        if (std::string_view(name).starts_with("CDN")) continue;
        EXPECT_FALSE(fs::exists(dir.path() / "p/whole_app.version"));
        EXPECT_FALSE(fs::exists(dir.path() / "p/whole_app.version.part"));
    }
}

// A copy in the persistent folder is trusted only when its bytes match the
// manifest: the right length with other bytes is downloaded again.
TEST_F(HotUpdate, PersistentCopiesAreCheckedByContent) {
    const Scenario kept{"persistent copy matches",
                        "1.0.0",
                        6,
                        true,
                        false,
                        Answer::None,
                        1,
                        false,
                        std::nullopt,
                        true,
                        nullptr,
                        "6",
                        false,
                        false};
    Run(kept, "package b, changed");
    const Scenario replaced{"persistent copy differs",
                            "1.0.0",
                            6,
                            true,
                            false,
                            Answer::Yes,
                            1,
                            false,
                            std::nullopt,
                            true,
                            nullptr,
                            "6",
                            true,
                            false};
    Run(replaced, "package b, CHANGED");
}

// The reachability poll: a lost network stops the update, its return starts
// the three tasks again from the beginning, and the error panel opens at
// the sixth unreachable poll counted since start or the last retry.
TEST_F(HotUpdate, NetworkLossAndRecovery) {
    const Scenario s{"network", "1.0.0",      5,    false,   false, Answer::None, 1,
                     false,     std::nullopt, true, nullptr, "5",   false,        false};
    Prepare(s);
    dir.Write("tips/res_tips", "999,no network\n5007, (network)\n997,caption lost\n998,retry\n995,caption\n");
    engine::World world;
    double now = 0;
    engine::Time::SetRealtimeClock([&] { return now; });
    Scene scene = BuildScene();
    auto* caption = Child(Child(scene.errorPanel, "BackImage"), "TextTitle")->AddComponent<engine::Text>();
    using engine::NetworkReachability;
    engine::Application::internetReachability = NetworkReachability::NotReachable;
    int completes = 0;
    auto* updater = engine::GameObject::Create("Boot")->AddComponent<HotUpdater>();
    updater->Complete = [&] { ++completes; };
    auto requests = [&](const std::string& path) {
        int n = 0;
        for (const auto& r : server->Requests())
            n += r.path == path;
        return n;
    };
    // One poll per second of real time; the frames between let transfers finish.
    auto poll = [&] {
        now += 1.0;
        world.Tick(0.02f);
    };
    auto settle = [&] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (engine::UrlFetch::PendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            world.Tick(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };

    world.Tick(0.02f);  // start: the first poll, unreachable
    EXPECT_EQ(updater->_count, 1);
    poll();
    poll();  // three unreachable polls
    EXPECT_EQ(updater->_count, 3);
    EXPECT_FALSE(scene.errorPanel->activeSelf());
    EXPECT_EQ(server->RequestCount(), 0u);

    // Back, but lost again before the update finished: blocks the transfers
    // by faulting the server list slowly.
    server->Fault("/conf/1.0.0/serverlist/7_12.z",
                  HttpFault::SlowBody(1, std::chrono::milliseconds(100)).Times(1));
    engine::Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    poll();
    EXPECT_TRUE(updater->_isUpdating);
    for (int i = 0; i < 2000 && server->RequestCount() < 3; ++i) {
        world.Tick(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server->RequestCount(), 3u);
    engine::Application::internetReachability = NetworkReachability::NotReachable;
    poll();
    poll();
    EXPECT_FALSE(scene.errorPanel->activeSelf());
    poll();  // the sixth unreachable poll
    EXPECT_TRUE(scene.errorPanel->activeSelf());
    EXPECT_EQ(scene.errorText->text(), "no network (network)");
    EXPECT_EQ(caption->text(), "caption lost");
    EXPECT_FALSE(updater->_isUpdating);
    EXPECT_EQ(completes, 0);

    scene.errorButton->onClick.Invoke();  // retry
    EXPECT_FALSE(engine::Application::quitRequested);
    EXPECT_FALSE(scene.errorPanel->activeSelf());
    EXPECT_EQ(updater->_count, 0);
    EXPECT_EQ(caption->text(), "caption");

    engine::Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    poll();
    settle();
    EXPECT_EQ(completes, 1);
    // Two starts: each asked for the three files once. Completion does not
    // wait for the small-app version file, so its request may reach the
    // server a moment later.
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         requests("/main/smallres/1.0/whole_app.version") < 2 && std::chrono::steady_clock::now() < deadline;) {
        world.Tick(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(requests("/main/app_res.version"), 2);
    EXPECT_EQ(requests("/main/smallres/1.0/whole_app.version"), 2);
    EXPECT_EQ(requests("/conf/1.0.0/serverlist/7_12.z"), 2);
    // After completion the poll has stopped.
    engine::Application::internetReachability = NetworkReachability::NotReachable;
    for (int i = 0; i < 8; ++i)
        poll();
    EXPECT_FALSE(scene.errorPanel->activeSelf());
    engine::Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
}

// A network that is there from the start: the first poll and the start-up
// check would both resume; the three tasks start once.
TEST_F(HotUpdate, ReachableFromTheStartStartsOnce) {
    const Scenario s{"start", "1.0.0",      5,    false,   false, Answer::None, 1,
                     false,   std::nullopt, true, nullptr, "5",   false,        false};
    Prepare(s);
    engine::World world;
    BuildScene();
    engine::LogCapture log;
    int completes = 0;
    auto* updater = engine::GameObject::Create("Boot")->AddComponent<HotUpdater>();
    updater->Complete = [&] { ++completes; };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (completes == 0 && std::chrono::steady_clock::now() < deadline) {
        world.Tick(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(server->RequestCount(), 3u);
    int started = 0;
    for (const std::string& line : log.Texts())
        started += line.starts_with("Start Download = ");
    EXPECT_EQ(started, 3);
}

// Reports to the platform and milestone events that raise are logged; the
// update runs as it would without them.
TEST_F(HotUpdate, ReportsThatFailDoNotStopTheUpdate) {
    const Scenario s{"changed, confirmed, every report raising", "1.0.0", 6, true, false, Answer::Yes, 1,
                     false, std::nullopt, true, nullptr, "6", true, false};
    RecordingFacade::failReports = true;
    engine::LogCapture log;
    Run(s);
    RecordingFacade::failReports = false;
    EXPECT_TRUE(log.Contains("the download report failed: the shell is gone"));
    EXPECT_TRUE(log.Contains("the event gameappresok could not be sent: the shell is gone"));
}

// A script package is code that runs at the next start: a downloaded one
// that does not parse fails its download (tip 5004), the older copy stays,
// and the manifest is not committed, so the next start asks for it again.
TEST_F(HotUpdate, ADownloadedPackageThatDoesNotParseIsNotCommitted) {
    const Scenario s{"changed package does not parse", "1.0.0", 6, false, false, Answer::Yes, 1, false,
                     std::nullopt, false, "files failed (network)", "6", false, false};
    const auto older = ScriptPackage::Write({{"cfg", "return 'older'"}});
    const std::string olderText(older.begin(), older.end());
    const std::string garbage = std::string("\x01\x00\x00\x00\x04\xff\xfe\xfd\xfc\x00\x00\x00\x00", 13);
    const std::string olderManifest = "1.0.0\n5\n" + Line("lua/cfg.z", olderText);
    engine::LogCapture log;
    Run(s, nullptr, [&] {
        dir.Write("cdn/main/app_res.version", "1.0.0\n6\n" + Line("lua/a.z", a) + Line("lua/b.z", b) +
                                                  Line("lua/cfg.z", garbage));
        dir.Write("cdn/main/6/lua/cfg.z", garbage);
        dir.Write("p/app_res.version", olderManifest);
        dir.Write("p/lua/cfg.z", olderText);
    });
    const fs::path p = dir.path() / "p";
    EXPECT_EQ(testsupport::TempDir::Read((p / "lua/cfg.z").string()), olderText);
    EXPECT_FALSE(fs::exists(p / "lua/cfg.z.part"));
    EXPECT_EQ(testsupport::TempDir::Read((p / "app_res.version").string()), olderManifest);
    EXPECT_FALSE(Res::IsInPersistent("lua/cfg.z"));
    EXPECT_TRUE(log.Contains("rejected: not a script package: entry 0"));
}

}  // namespace
