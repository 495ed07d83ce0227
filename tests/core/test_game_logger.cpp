/*
 * Drives the static GameLogger against whichever switch set was registered last, first with bare
 * GameLogSwitches objects and then with the scene component that holds them. Reads and writes of a
 * switch go through the registry to that one live instance; with none alive, reads give false and
 * writes vanish. The other tests capture log output to check prefixes and severities, and count
 * pause requests inside and outside the editor. Registry, editor flag, pause handler and stderr
 * setting are shared by the whole process, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "core/log/GameLog.h"
#include "core/log/GameLogSwitches.h"
#include "core/log/GameLogger.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using Utils::GameLogger;
using Utils::GameLogRegistry;
using Utils::GameLogSwitches;

namespace {

// Ties one GameLogger property to the field it should reach. The lambdas in the table capture
// nothing, so they convert to plain function pointers, and the member pointer lets a test look at
// the field of a chosen instance without going through GameLogger.
struct Switch {
    const char* name;
    bool (*read)();
    void (*write)(bool);
    bool GameLogSwitches::*field;
};

// The tests loop over this table, so a new switch gets the routing checks once it has a row here.
// The getter and setter share a name and differ by overload, which is why each row wraps both in
// lambdas.
const Switch kSwitches[] = {
    {"IsProtocol", [] { return GameLogger::IsProtocol(); }, [](bool v) { GameLogger::IsProtocol(v); },
     &GameLogSwitches::IsProtocol},
    {"IsPerf", [] { return GameLogger::IsPerf(); }, [](bool v) { GameLogger::IsPerf(v); },
     &GameLogSwitches::IsPerf},
    {"IsEvent", [] { return GameLogger::IsEvent(); }, [](bool v) { GameLogger::IsEvent(v); },
     &GameLogSwitches::IsEvent},
    {"IsRes", [] { return GameLogger::IsRes(); }, [](bool v) { GameLogger::IsRes(v); },
     &GameLogSwitches::IsRes},
    {"IsPool", [] { return GameLogger::IsPool(); }, [](bool v) { GameLogger::IsPool(v); },
     &GameLogSwitches::IsPool},
    {"IsTimer", [] { return GameLogger::IsTimer(); }, [](bool v) { GameLogger::IsTimer(v); },
     &GameLogSwitches::IsTimer},
    {"IsInfo", [] { return GameLogger::IsInfo(); }, [](bool v) { GameLogger::IsInfo(v); },
     &GameLogSwitches::IsInfo},
    {"IsLogInfoLuaStacktrace", [] { return GameLogger::IsLogInfoLuaStacktrace(); },
     [](bool v) { GameLogger::IsLogInfoLuaStacktrace(v); }, &GameLogSwitches::IsLogInfoLuaStacktrace},
};

class GameLoggerTest : public ::testing::Test {
protected:
    // Starts without a registered instance, whatever ran earlier in the process. Stderr output is
    // turned off because several tests log errors on purpose.
    void SetUp() override {
        GameLogRegistry::Register(nullptr);
        engine::Log::SetStderr(false);
    }
    // Clearing the handler matters for lifetime: some tests install a lambda that captures a local
    // counter by reference, and that counter is gone once the test body returns. The editor flag
    // is also put back, since a later error-and-pause call would otherwise ask for a pause.
    void TearDown() override {
        GameLogRegistry::Register(nullptr);
        engine::Log::SetStderr(true);
        engine::Application::isEditor = false;
        GameLogger::SetEditorPauseHandler(nullptr);
    }
};

}  // namespace

TEST_F(GameLoggerTest, SwitchesReadFalseAndDropWritesWithoutALiveInstance) {
    for (const Switch& s : kSwitches) {
        // Nothing is registered here, so the write has nowhere to go and the read falls back to
        // false.
        s.write(true);
        EXPECT_FALSE(s.read()) << s.name;
    }
    // A switch set created afterwards keeps its own (scene) values.
    auto later = std::make_shared<GameLogSwitches>();
    // The fresh set has all its fields false. If the earlier writes had been remembered and
    // applied on registration, the reads below would give true.
    GameLogRegistry::Register(later);
    for (const Switch& s : kSwitches)
        EXPECT_FALSE(s.read()) << s.name;
}

// Checks the wiring in both directions: a write must show up in the matching field and in the
// matching getter, and in no other field.
TEST_F(GameLoggerTest, EachSwitchReadsAndWritesItsOwnFieldOfTheLiveInstance) {
    auto live = std::make_shared<GameLogSwitches>();
    GameLogRegistry::Register(live);
    for (const Switch& s : kSwitches) {
        s.write(true);
        EXPECT_TRUE((*live).*s.field) << s.name;
        EXPECT_TRUE(s.read()) << s.name;
        // Comparing addresses skips the row under test. A property wired to a neighbour's field
        // would be caught here by name.
        for (const Switch& other : kSwitches) {
            if (&other == &s) continue;
            EXPECT_FALSE((*live).*other.field) << s.name << " touched " << other.name;
        }
        // Also restores the all-false state that the inner loop relies on when the next row is
        // tried.
        s.write(false);
        EXPECT_FALSE(s.read()) << s.name;
    }
    live->IsInfo = true;  // a scene value is seen through the property
    EXPECT_TRUE(GameLogger::IsInfo());
}

TEST_F(GameLoggerTest, DestroyedRegistrationReadsAsNoneEvenWithAnOlderInstanceAlive) {
    auto older = std::make_shared<GameLogSwitches>();
    // Gives the older set a visible value, so a read that fell back to it would return true for
    // IsInfo below.
    older->IsInfo = true;
    GameLogRegistry::Register(older);
    auto newer = std::make_shared<GameLogSwitches>();
    for (const Switch& s : kSwitches)
        (*newer).*s.field = true;
    GameLogRegistry::Register(newer);  // the last one created wins
    EXPECT_TRUE(GameLogger::IsPerf());
    // This drops the test's own shared pointer. The reads below turn false only because
    // registering does not keep the set alive.
    newer.reset();  // the registered owner is destroyed
    for (const Switch& s : kSwitches) {
        EXPECT_FALSE(s.read()) << s.name;
        s.write(true);
        EXPECT_FALSE(s.read()) << s.name;
    }
    // IsPerf was never set on the older set, so true here could only come from the loop's write.
    EXPECT_FALSE(older->IsPerf);  // the write did not fall back to the older one
}

TEST_F(GameLoggerTest, FormatsEachSeverity) {
    // The log call is stored as a function so that it runs inside the capture made for its own
    // row.
    struct Case {
        void (*log)();
        engine::LogType type;
        const char* text;
    };
    // Info lines put the tag in brackets, while warnings and errors use the fixed tags "warn" and
    // "err". Empty tags or contents keep the punctuation, and "{0}" comes out untouched because
    // the content is not treated as a format.
    const Case cases[] = {
        {[] { GameLogger::LogInfo("perf", "x"); }, engine::LogType::Log, "[perf]: x"},
        {[] { GameLogger::LogInfo("", "content"); }, engine::LogType::Log, "[]: content"},
        {[] { GameLogger::LogInfo("pool", ""); }, engine::LogType::Log, "[pool]: "},
        {[] { GameLogger::LogInfo("AnimalAI", "{0} \xe5\x9c\xb0"); }, engine::LogType::Log,
         "[AnimalAI]: {0} \xe5\x9c\xb0"},
        {[] { GameLogger::LogWarning("slow"); }, engine::LogType::Warning, "[warn]: slow"},
        {[] { GameLogger::LogError("bad"); }, engine::LogType::Error, "[err]: bad"},
        {[] { GameLogger::LogErrorAndPause("bad"); }, engine::LogType::Error, "[err]: bad"},
    };
    for (const Case& c : cases) {
        // A new capture per row keeps the entry count at one; a shared one would also hold the
        // earlier rows.
        engine::LogCapture capture;
        c.log();
        const auto entries = capture.Entries();
        // Stops before entries[0] is read from an empty list.
        ASSERT_EQ(entries.size(), 1u) << c.text;
        EXPECT_EQ(entries[0].type, c.type) << c.text;
        EXPECT_EQ(entries[0].text, c.text);
    }
}

TEST_F(GameLoggerTest, LogErrorAndPauseAsksTheEditorPauseByDefaultOnlyInsideTheEditor) {
    // The request counter is static and may hold counts from earlier tests, so it is zeroed before
    // exact values are compared.
    engine::Application::ResetRequests();
    GameLogger::LogErrorAndPause("device");
    EXPECT_EQ(engine::Application::editorPauseRequests, 0);
    engine::Application::isEditor = true;
    GameLogger::LogErrorAndPause("editor");
    EXPECT_EQ(engine::Application::editorPauseRequests, 1);
    // A handler replaces the engine's pause; clearing it brings that back.
    int pauses = 0;
    GameLogger::SetEditorPauseHandler([&] { ++pauses; });
    GameLogger::LogErrorAndPause("editor");
    EXPECT_EQ(pauses, 1);
    // Still 1 from the call before: the handler ran in place of the engine's pause, not in
    // addition to it.
    EXPECT_EQ(engine::Application::editorPauseRequests, 1);
    GameLogger::SetEditorPauseHandler(nullptr);
    GameLogger::LogErrorAndPause("editor");
    EXPECT_EQ(engine::Application::editorPauseRequests, 2);
    engine::Application::ResetRequests();
}

TEST_F(GameLoggerTest, LogErrorAndPausePausesOnlyInsideTheEditor) {
    int pauses = 0;
    GameLogger::SetEditorPauseHandler([&] { ++pauses; });
    engine::LogCapture capture;
    GameLogger::LogErrorAndPause("device");
    EXPECT_EQ(pauses, 0);
    engine::Application::isEditor = true;
    GameLogger::LogErrorAndPause("editor");
    EXPECT_EQ(pauses, 1);
    // Both messages are logged in call order, so being outside the editor suppresses the pause but
    // not the error.
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"[err]: device", "[err]: editor"}));
}

// The same rules with the real scene component holding the switches.
TEST_F(GameLoggerTest, FollowsTheLastCreatedLiveGameLogComponent) {
    engine::World world;
    EXPECT_EQ(Utils::GameLog::GetInstance(), nullptr);
    GameLogger::IsInfo(true);  // no instance yet: dropped
    engine::GameObject* first = engine::GameObject::Create("GameLog");
    auto* older = first->AddComponent<Utils::GameLog>();
    EXPECT_EQ(Utils::GameLog::GetInstance(), older);
    EXPECT_FALSE(GameLogger::IsInfo());
    older->switches().IsInfo = true;  // the scene's value
    EXPECT_TRUE(GameLogger::IsInfo());

    // A copy starts with the same values and, being created last, wins.
    engine::GameObject* second = world.Instantiate(first);
    auto* newer = second->GetComponent<Utils::GameLog>();
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(Utils::GameLog::GetInstance(), newer);
    EXPECT_TRUE(newer->switches().IsInfo);
    // Goes to the copy alone, which also shows that the two components do not share one switch set
    // after the copying.
    GameLogger::IsPerf(true);
    EXPECT_TRUE(newer->switches().IsPerf);
    EXPECT_FALSE(older->switches().IsPerf);

    // An inactive object's component is created only when it is activated.
    engine::GameObject* dormant = engine::GameObject::Create("Dormant");
    dormant->SetActive(false);
    auto* later = dormant->AddComponent<Utils::GameLog>();
    // Adding the component to an inactive object leaves the registration with the copy.
    EXPECT_EQ(Utils::GameLog::GetInstance(), newer);

    // Takes effect at once, with no tick needed. The registration is now empty and does not pass
    // back to the older component.
    world.DestroyImmediate(second);
    EXPECT_EQ(Utils::GameLog::GetInstance(), nullptr);
    for (const Switch& s : kSwitches) {
        s.write(true);
        EXPECT_FALSE(s.read()) << s.name;  // the older one, still alive, does not count
    }
    EXPECT_FALSE(older->switches().IsProtocol);

    // Activation registers the waiting component, so it becomes the instance although it was added
    // before the copy was destroyed.
    dormant->SetActive(true);
    EXPECT_EQ(Utils::GameLog::GetInstance(), later);
    GameLogger::IsTimer(true);
    EXPECT_TRUE(later->switches().IsTimer);
}
