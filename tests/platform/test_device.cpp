// Device glue: local notifications and their next fire time, application
// events, the main camera's layer switch, movies, vibration and the
// channel numbers.

#include <gtest/gtest.h>

#include "PlatformFixture.h"
#include "engine/log/Log.h"
#include "engine/media/MoviePlayer.h"
#include "engine/render/Camera.h"
#include "platform/device/ApplicationTrigger.h"
#include "platform/device/ForEditorUseWrapper.h"
#include "platform/device/NotchScreenAdapt.h"
#include "platform/facade/PlatformError.h"
#include "platform/device/PlayMovie.h"
#include "platform/device/PushNotification.h"
#include "platform/device/VersionInfoInt.h"

using namespace Platform;
using namespace std::chrono;
using LocalTime = PushNotification::LocalTime;

namespace {

// Builds a time with no zone by adding the clock time to the date, so At(2026, 12, 25, 18, 0) is
// simply 18:00 on that day.
LocalTime At(int y, unsigned m, unsigned d, int hh, int mm, int ss = 0) {
    return sys_days(year(y) / month(m) / day(d)) + hours(hh) + minutes(mm) + seconds(ss);
}

}  // namespace

TEST_F(PlatformTest, NotifyMessageSendsTheFiveMembersUnchanged) {
    PushNotification::NotifyMessage("Dinner is ready", "0-0-0-18-30-0", "2026-12-1-8-0-0", "bad-end", 1,
                                    "Asia/Bangkok");
    PushNotification::CleanNotification();
    ASSERT_EQ(shell->calls().size(), 2u);
    EXPECT_EQ(shell->calls()[0].bridge, RecordingShell::Bridge::Async);
    EXPECT_EQ(shell->calls()[0].name(), "notification");
    // The members keep this order, and the texts go out as given: "bad-end" is not a date and is
    // still sent. The time zone passed as the last argument is not among them.
    EXPECT_EQ(
        shell->calls()[0].json(),
        R"({"news":"Dinner is ready","pushDate":"0-0-0-18-30-0","beginDate":"2026-12-1-8-0-0","endDate":"bad-end","repeatType":1})");
    EXPECT_EQ(shell->calls()[1].name(), "cleanNotification");
    EXPECT_EQ(shell->calls()[1].json(), "");
}

TEST(NotificationRule, NextFireTime) {
    // 2026-12-25 is a Friday.
    const LocalTime now = At(2026, 12, 25, 12, 0);
    struct Case {
        const char* what;
        // Six numbers separated by dashes: year, month, day, hour, minute, second. With a zero
        // date, repeat types 0 and 1 use the time of day alone. For type 2 the third number is the
        // weekday, so "0-0-3-9-0-0" is Wednesday at 9:00.
        const char* push;
        // The earliest moment a notification may fire. With a start of January 10 at 8:00, a daily
        // push at 20:00 fires that day, but one at 7:00 would be too early and moves to January
        // 11.
        const char* begin;
        // 0 fires once, 1 daily and 2 weekly. Another value gives no time at all.
        int repeat;
        // Empty means the notification will not fire again, as for a single push at 9:00 when it
        // is already 12:00.
        std::optional<LocalTime> expected;
    } cases[] = {
        {"once, later today", "0-0-0-18-0-0", "2026-12-1-0-0-0", 0, At(2026, 12, 25, 18, 0)},
        {"once, already past", "0-0-0-9-0-0", "2026-12-1-0-0-0", 0, std::nullopt},
        {"once, full date", "2027-1-2-9-0-0", "2026-12-1-0-0-0", 0, At(2027, 1, 2, 9, 0)},
        {"daily, later today", "0-0-0-18-0-0", "2026-12-1-0-0-0", 1, At(2026, 12, 25, 18, 0)},
        {"daily, past today", "0-0-0-9-0-0", "2026-12-1-0-0-0", 1, At(2026, 12, 26, 9, 0)},
        {"daily, begins later, push after begin time", "0-0-0-20-0-0", "2027-1-10-8-0-0", 1,
         At(2027, 1, 10, 20, 0)},
        {"daily, begins later, push before begin time", "0-0-0-7-0-0", "2027-1-10-8-0-0", 1,
         At(2027, 1, 11, 7, 0)},
        {"weekly, Wednesday from a Friday", "0-0-3-9-0-0", "2026-12-1-0-0-0", 2, At(2026, 12, 30, 9, 0)},
        {"weekly, Saturday from a Friday", "0-0-6-9-0-0", "2026-12-1-0-0-0", 2, At(2026, 12, 26, 9, 0)},
        {"weekly, today still ahead", "0-0-5-18-0-0", "2026-12-1-0-0-0", 2, At(2026, 12, 25, 18, 0)},
        {"weekly, today already past", "0-0-5-9-0-0", "2026-12-1-0-0-0", 2, At(2027, 1, 1, 9, 0)},
        {"weekly, Sunday as 0", "0-0-0-9-0-0", "2026-12-1-0-0-0", 2, At(2026, 12, 27, 9, 0)},
        {"weekly, Sunday as 7", "0-0-7-9-0-0", "2026-12-1-0-0-0", 2, At(2026, 12, 27, 9, 0)},
        {"unknown repeat type", "0-0-0-18-0-0", "2026-12-1-0-0-0", 3, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PushNotification::NextFireTime(c.push, c.begin, c.repeat, now), c.expected) << c.what;

    // On a Sunday whose push time is still ahead, both spellings of Sunday
    // fire that same day.
    const LocalTime sunday = At(2026, 12, 27, 8, 0);
    for (const char* push : {"0-0-0-9-0-0", "0-0-7-9-0-0"})
        EXPECT_EQ(PushNotification::NextFireTime(push, "2026-12-1-0-0-0", 2, sunday), At(2026, 12, 27, 9, 0))
            << push;
}

TEST(NotificationRule, BadDateTextsRaise) {
    const LocalTime now = At(2026, 12, 25, 12, 0);
    // In turn: five parts instead of six, a part that is not a number, empty text, an empty part,
    // a thirteenth month, February 30 and hour 25. Well-formed numbers are not enough; the date
    // and time must exist.
    for (const char* bad : {"2026-12-25-9-0", "2026-12-x-9-0-0", "", "2026-12--9-0-0", "2026-13-1-9-0-0",
                            "2026-2-30-9-0-0", "2026-12-1-25-0-0"}) {
        EXPECT_THROW(PushNotification::NextFireTime("0-0-0-9-0-0", bad, 1, now), PlatformError) << bad;
        // The begin date is checked when the message is built, so a bad one raises here and not
        // only when the fire time is worked out.
        EXPECT_THROW(PushNotification::NotificationMessage("n", "0-0-0-9-0-0", bad, "", 1, ""), PlatformError)
            << bad;
    }
    // An empty end date is accepted. Only the begin date was changed from the failing cases above.
    EXPECT_NO_THROW(PushNotification::NotificationMessage("n", "0-0-0-9-0-0", "2026-12-1-0-0-0", "", 1, ""));
}

TEST_F(PlatformTest, ApplicationTriggerReportsPauseQuitAndEachOrientationChangeOnce) {
    engine::Screen::orientation = engine::ScreenOrientation::Portrait;
    auto* trigger = engine::GameObject::Create("Trigger")->AddComponent<ApplicationTrigger>();
    std::vector<std::string> events;
    using engine::lua::Action;
    trigger->onApplicationPause.Set(
        Action<bool>::MakeTarget([&](bool paused) { events.push_back(paused ? "pause" : "resume"); }));
    trigger->onApplicationQuit.Set(Action<>::MakeTarget([&] { events.push_back("quit"); }));
    trigger->onScreenOrientationChange.Set(
        Action<engine::ScreenOrientation>::MakeTarget([&](engine::ScreenOrientation o) {
            events.push_back("orientation " + std::to_string(static_cast<int>(o)));
        }));
    // The first tick takes up the current orientation without reporting it, since nothing has
    // changed yet.
    world.Tick(0.02f);
    EXPECT_EQ(trigger->curScreenOrientation, engine::ScreenOrientation::Portrait);
    EXPECT_TRUE(events.empty());

    engine::Screen::orientation = engine::ScreenOrientation::LandscapeLeft;
    world.Tick(0.02f);
    // The orientation is the same as on the tick before, so this must not add a second event.
    world.Tick(0.02f);
    engine::LogCapture log;
    world.ApplicationPause(true);
    world.ApplicationPause(false);
    world.ApplicationQuit();
    // The 3 is the numeric value of LandscapeLeft. It appears once although two ticks have passed
    // since the change.
    EXPECT_EQ(events, (std::vector<std::string>{"orientation 3", "pause", "resume", "quit"}));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"ApplicationTrigger.OnApplicationPause True",
                                                     "ApplicationTrigger.OnApplicationPause False"}));

    // Unset callbacks drop the events.
    trigger->onApplicationPause.Clear();
    trigger->onScreenOrientationChange.Clear();
    engine::Screen::orientation = engine::ScreenOrientation::Portrait;
    world.Tick(0.02f);
    world.ApplicationPause(true);
    EXPECT_EQ(events.size(), 4u);
    // The orientation is static and would carry over into later tests.
    engine::Screen::Reset();
}

TEST_F(PlatformTest, MainCameraLayerSwitch) {
    auto* trigger = engine::GameObject::Create("Trigger")->AddComponent<ApplicationTrigger>();
    trigger->SetMainCameraCullingMask(true);  // no main camera: nothing happens

    engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
    // The camera is found through this tag; creating an object with a matching name is not what is
    // relied on.
    camObject->SetTag("MainCamera");
    auto* camera = camObject->AddComponent<engine::Camera>();
    camera->SetCullingMask(0xFFFFFFFFu);
    trigger->SetMainCameraCullingMask(true);
    // True clears bits 10 and 25 and leaves the other layers alone.
    EXPECT_EQ(camera->cullingMask(), 0xFFFFFFFFu & ~((1u << 10) | (1u << 25)));
    trigger->SetMainCameraCullingMask(false);
    EXPECT_EQ(camera->cullingMask(), 0xFFFFFFFFu);
    camera->SetCullingMask(1u);
    trigger->SetMainCameraCullingMask(false);
    // False sets the two bits rather than restoring an earlier mask: a camera that showed only
    // layer 0 ends up showing layers 10 and 25 as well.
    EXPECT_EQ(camera->cullingMask(), 1u | (1u << 10) | (1u << 25));
}

TEST(DeviceGlue, MoviesVibrationChannelAndSmallComponents) {
    // The recorded movies and the vibration count are static, so leftovers from other tests would
    // upset the counts below.
    engine::MoviePlayer::Reset();
    engine::Vibration::Reset();
    PlayMovie::playmovie("Movies/intro.mp4");
    PlayMovie::vibrate();
    PlayMovie::vibrate();
    auto played = engine::MoviePlayer::Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].path, "Movies/intro.mp4");
    EXPECT_EQ(played[0].background, engine::Color::black());
    EXPECT_EQ(played[0].mode, engine::MovieControlMode::CancelOnInput);
    EXPECT_EQ(engine::Vibration::Count(), 2);

    EXPECT_EQ(VersionInfoInt::GetChannelInt(), 4);
    EXPECT_EQ(static_cast<int>(VersionInfoInt::Region::Viet), 4);
    EXPECT_EQ(ForEditorUseWrapper::LoadAssetAtPath("Assets/ui/panel"), nullptr);

    // This test has no fixture to supply a world, so it makes its own before creating a game
    // object.
    engine::World world;
    auto* notch = engine::GameObject::Create("UI")->AddComponent<NotchScreenAdapt>();
    EXPECT_EQ(notch->screenSide, NotchScreenAdapt::ScrceenSide::Auto);
}
