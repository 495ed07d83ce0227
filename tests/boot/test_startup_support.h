/*
 * Gives a start-up test its surroundings and the means to look at the result. SetUp starts the
 * server, clears the static state and only then fills in settings and paths, because the clearing
 * would wipe them. The test then builds its scene, drives it with RunUntil and reads what the
 * facade recorded and which paths the server saw. TearDown ends open fetches before it clears the
 * statics again, so one test's state does not reach the next.
 */
#pragma once
// Shared pieces of the start-up tests: a facade that records what start-up
// tells the platform, a content folder served on loopback, the statics put
// back between runs, and a bounded frame loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "boot/resources/API.h"
#include "boot/startup/Boot.h"
#include "boot/screens/CoverLoading.h"
#include "boot/resources/Res.h"
#include "boot/update/ResTipsString.h"
#include "boot/scripts/ScriptPackage.h"
#include "boot/startup/listenermgr.h"
#include "core/device/DeviceClassify.h"
#include "engine/app/Application.h"
#include "engine/app/CrashReporting.h"
#include "engine/app/Preferences.h"
#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/app/SystemInfo.h"
#include "engine/net/UrlFetch.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "net/link/LinkHelper.h"
#include "platform/facade/PlatformHelper.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"

namespace startup_test {

namespace fs = std::filesystem;

// The overrides store their arguments and do not call the base class, so these calls go no
// further. Tests compare the stored strings exactly.
class RecordingFacade : public Platform::PlatformHelper {
public:
    // The table is dropped; only the event name is kept.
    void RecordEvent(const std::string& evt, const Platform::TextMap&) override { events.push_back(evt); }
    // Type 0 with empty text is stored as "0:", and type 2 with "lua/cfg.z, ..." as "2:lua/cfg.z,
    // ...".
    void GameResDecEvent(int type, const std::string& text) override {
        decEvents.push_back(std::to_string(type) + ":" + text);
    }
    void SetCrashReportVersionInfo(const std::string& version) override { crashVersion = version; }
    void AddAFEvent(const std::string& a, const std::string& b, const std::string& c) override {
        afEvents.push_back(a + "," + b + "," + c);
    }
    std::string GetChannelId() override { return "7"; }
    int GetMediaID() override { return 12; }

    // Matches the whole name at any position; use events itself where the order matters.
    bool Sent(const std::string& e) const {
        return std::find(events.begin(), events.end(), e) != events.end();
    }

    std::vector<std::string> events;     // Milestone names, in order.
    std::vector<std::string> decEvents;  // "status:text" of the unpacking reports.
    std::vector<std::string> afEvents;   // "name,key,value".
    std::string crashVersion;            // Last crash-report version.
};

inline std::vector<std::uint8_t> Package(const std::vector<ScriptPackage::Source>& sources) {
    return ScriptPackage::Write(sources);
}

// Copies byte by byte, zero bytes included, so a binary package can be written as file content.
inline std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::HttpServer::Options options;
        options.root = dir.path() / "cdn";
        options.requestLimit = 5000;
        server = std::make_unique<testsupport::HttpServer>(options);
        // Has to come before the settings and paths below: it clears all settings, so a later call
        // would remove the tips folder again.
        ResetStatics();
        engine::Settings::Set(engine::Resources::kFolderSetting, (dir.path() / "tips").string());
        engine::Settings::Set("platform.androidVersion", "1.0");
        // One "id,text" pair on each line. Tests compare the texts literally, for example "scripts
        // failed" for 5005, so a changed text here changes what they must expect.
        dir.Write("tips/res_tips",
                  "100,unpacking\n101,half way\n4001,update of {0} MB\n5001,no address\n5002,no server list\n"
                  "5003,no manifest\n5004,files failed\n5005,scripts failed\n5007, (network)\n");
        engine::Application::streamingAssetsPath = (dir.path() / "s").string();
        engine::Application::persistentDataPath = (dir.path() / "p").string();
        engine::Application::dataPath = dir.path().string();
        // Starts empty, so a run has no updated copies unless the test writes some.
        fs::create_directories(dir.path() / "p");
    }
    void TearDown() override {
        engine::UrlFetch::AbortAll();
        engine::UrlFetch::PollAll();
        ResetStatics();
    }
    // Runs before and after each test, so a test does not rely on its predecessor having cleaned
    // up. Static state that start-up changes and that is not put back here stays for the next test
    // in the same process.
    static void ResetStatics() {
        Boot::Reset();
        Boot::ScriptBindLists.clear();
        ResUpdater::Res::Reset();
        API::Reset();
        engine::Settings::Clear();
        Utils::ResTipsString::tipsDic.clear();
        engine::Application::ResetRequests();
        engine::Application::isEditor = false;
        engine::Preferences::Unload();
        Platform::PlatformHelper::helper.Reset();
        Platform::PlatformHelper::IS_SUBMIT_AUDIT = false;
        DeviceClassify::ResetLevels();
        engine::SystemInfo::Reset();
        engine::Screen::Reset();
        engine::FrameSettings::targetFrameRate = -1;
        engine::FrameSettings::vSyncCount = 1;
        engine::CrashReporting::Reset();
        Aio::LinkHelper::linkIp = "127.0.0.1";
        Aio::LinkHelper::linkPort = 10016;
        Aio::LinkHelper::userNamePrefix = "prefix";
        Aio::LinkHelper::userNameOverride.clear();
        // A fresh object drops all listeners, which may hold references to locals of a finished
        // test.
        listenermgr::mgr = listenermgr{};
        CoverLoading::ResetStatics();
    }
    // Ticks with a fixed frame time until `done` holds; false after the bound.
    bool RunUntil(engine::World& world, const std::function<bool()>& done, float dt = 0.02f,
                  std::chrono::seconds bound = std::chrono::seconds(10)) {
        // The bound is real time, while dt is game time: each round adds 0.02 s of game time but
        // sleeps only 200 microseconds, which leaves the server and the transfers time to work.
        // The condition is tested before the deadline, so a last tick that fulfils it still counts
        // as success.
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world.Tick(dt);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    // Paths of the requests the server saw, in arrival order.
    std::vector<std::string> RequestPaths() const {
        std::vector<std::string> out;
        for (const auto& r : server->Requests())
            out.push_back(r.path);
        return out;
    }

    // Declared before the server so that it is destroyed after it; the folder being served
    // outlives the server.
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::HttpServer> server;
};

}  // namespace startup_test
