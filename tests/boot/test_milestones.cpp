// Milestone events and the other registry operations that go through the
// platform facade or the shell.

#include <gtest/gtest.h>

#include "boot/startup/ClientLogger.h"
#include "boot/startup/PlatformInfomation.h"
#include "boot/resources/Res.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "platform/android/AndroidShell.h"
#include "platform/facade/PlatformHelper.h"
#include "platform/android/RecordingShell.h"

namespace {

using Utils::ClientLogger;

// Hints are kept as an ordered list of pairs, so the defaulted comparison checks keys, values and
// their order.
struct Event {
    std::string name;
    std::vector<std::pair<std::string, std::string>> hints;
    bool operator==(const Event&) const = default;
};

// Stands in for the platform and keeps a copy of each event for later comparison. The fixed
// channel "7" and media id 12 are what the operator name test expects to see joined.
class RecordingFacade : public Platform::PlatformHelper {
public:
    void RecordEvent(const std::string& evt, const Platform::TextMap& table) override {
        Event e{evt, {}};
        for (const auto& [k, v] : table)
            e.hints.emplace_back(k, v);
        events.push_back(e);
    }
    std::string GetChannelId() override { return "7"; }
    int GetMediaID() override { return 12; }
    std::vector<Event> events;
};

// Puts a recording facade into a fresh world for each test.
class Milestones : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops a helper left by an earlier test before the new facade is added. Nothing here
        // assigns the facade as the helper by hand, so the order of these two lines matters.
        Platform::PlatformHelper::helper.Reset();
        facade = engine::GameObject::Create("Platform")->AddComponent<RecordingFacade>();
    }
    engine::World world;
    // Not owned here; it belongs to its game object and must not be used once that object is
    // destroyed.
    RecordingFacade* facade = nullptr;
};

// newlog starts an event with no hints, appendKV adds to it and sendLog passes it to the facade.
// "second" must therefore arrive without the "k" of "first". updateConfirm builds and sends its
// own event in one call, with false as "0" and true as "1".
TEST_F(Milestones, EachEventCarriesOnlyItsOwnHints) {
    ClientLogger::newlog("first");
    ClientLogger::appendKV("k", "v");
    ClientLogger::sendLog();
    ClientLogger::newlog("second");
    ClientLogger::sendLog();
    ClientLogger::updateConfirm(false);
    ClientLogger::updateConfirm(true);
    EXPECT_EQ(facade->events, (std::vector<Event>{{"first", {{"k", "v"}}},
                                                  {"second", {}},
                                                  {"updateconfirm", {{"operation", "0"}}},
                                                  {"updateconfirm", {{"operation", "1"}}}}));
}

// A repeated key throws instead of overwriting. The pending event survives the exception with its
// first value and can still be sent.
TEST_F(Milestones, RepeatedKeyRaisesToTheCaller) {
    ClientLogger::newlog("e");
    ClientLogger::appendKV("k", "1");
    EXPECT_THROW(ClientLogger::appendKV("k", "2"), std::invalid_argument);
    ClientLogger::sendLog();
    EXPECT_EQ(facade->events.back(), (Event{"e", {{"k", "1"}}}));
}

// Pairs each parameterless call with the exact event name it must send. The spelling and letter
// case are compared literally, including "acceptResupdate".
TEST_F(Milestones, FixedEventNames) {
    const std::pair<void (*)(), const char*> cases[] = {
        {&ClientLogger::StartGameLog, "startgame"},
        {&ClientLogger::LuaInitLog, "luainit"},
        {&ClientLogger::ServerListLog, "serverlistzipend"},
        {&ClientLogger::AppResEnd, "appresend"},
        {&ClientLogger::AppResOk, "appresok"},
        {&ClientLogger::updateStart, "updateresstart"},
        {&ClientLogger::acceptResUpdate, "acceptResupdate"},
        {&ClientLogger::updateCompleted, "updaterescompleted"},
        {&ClientLogger::GameAppResOk, "gameappresok"},
        {&ClientLogger::LuaZipEndOne, "luazipend1"},
        {&ClientLogger::LuaZipEndTwo, "luazipend2"},
        {&ClientLogger::LuaZipEndThree, "luazipend3"},
    };
    for (auto [fire, name] : cases) {
        // Leaves a half-built event pending before each call, so the check below fails if its hint
        // leaks into the fixed event.
        ClientLogger::newlog("stale");
        ClientLogger::appendKV("left", "over");
        fire();
        EXPECT_EQ(facade->events.back(), (Event{name, {}}));
    }
}

TEST_F(Milestones, NoFacadeSendsNothing) {
    // With the facade's object gone there is no platform to ask, so sending must quietly do
    // nothing and the operator name falls back to an empty string.
    world.DestroyImmediate(facade->gameObject());
    ClientLogger::StartGameLog();  // no crash, nothing to record it
    EXPECT_EQ(ResUpdater::PlatformInfomation::GetOperatorName(), "");
}

// The name is channel id, underscore, media id, and both parts are also logged, channel first.
TEST_F(Milestones, OperatorNameFromTheFacade) {
    engine::LogCapture log;
    EXPECT_EQ(ResUpdater::PlatformInfomation::GetOperatorName(), "7_12");
    EXPECT_EQ(log.Texts(engine::LogType::Log), (std::vector<std::string>{"channelId = 7", "mediaId = 12"}));
}

// Installs a recording shell for the whole process, so TearDown has to uninstall it again;
// otherwise later tests would go on calling into this one.
class ShellCalls : public ::testing::Test {
protected:
    void SetUp() override { Platform::AndroidShell::Install(shell); }
    void TearDown() override {
        Platform::AndroidShell::Install(nullptr);
        ResUpdater::Res::Reset();
        engine::Settings::Clear();
    }
    std::shared_ptr<Platform::RecordingShell> shell = std::make_shared<Platform::RecordingShell>();
};

TEST_F(ShellCalls, BundleVersionFromTheShell) {
    shell->Answer("getAndroidVersion", "1.4.2");
    EXPECT_EQ(ResUpdater::Res::GetBundleVersion(), "1.4.2");
    ASSERT_EQ(shell->calls().size(), 1u);
    EXPECT_EQ(shell->calls()[0].className, Platform::kShellPlatformClass);
    EXPECT_EQ(shell->calls()[0].name(), "getAndroidVersion");
    // Counts handles still held on the shell side, so zero means that the lookup released what it
    // acquired.
    EXPECT_EQ(shell->openHandles(), 0);

    // Makes the same method fail from now on. The error must reach the caller as ShellError and
    // not turn into an empty version.
    shell->Fail("getAndroidVersion", "no shell today");
    EXPECT_THROW(ResUpdater::Res::GetBundleVersion(), Platform::ShellError);
    EXPECT_EQ(shell->openHandles(), 0);  // released on the error path too
}

// SetCDNPath publishes the roots to PlatformHelper as well as to Res. The bundle id "9" is part of
// the main root only, so the configuration root stays the same across bundles.
TEST_F(ShellCalls, RootsReachTheFacade) {
    engine::Settings::Set(ResUpdater::Res::kCdnHostSetting, "https://cdn.test");
    ResUpdater::Res::RES_BUNDLE_ID = "9";
    ResUpdater::Res::SetCDNPath();
    EXPECT_EQ(Platform::PlatformHelper::CDN_MAIN,
              std::vector<std::string>{"https://cdn.test/Zelmora/Android/9/"});
    EXPECT_EQ(Platform::PlatformHelper::CDN_CONF,
              std::vector<std::string>{"https://cdn.test/Zelmoraserverlist/zs/"});
    // These lists are statics of PlatformHelper that TearDown does not touch, so they are emptied
    // here to keep them out of other tests.
    Platform::PlatformHelper::CDN_MAIN.clear();
    Platform::PlatformHelper::CDN_CONF.clear();
}

}  // namespace
