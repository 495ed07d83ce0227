// The headless video player: preparation outcomes arrive on a later frame,
// playback state and time follow the calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/VideoPlayer.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/TempDir.h"

namespace {

using engine::VideoPlayer;

// One row of the preparation table. Each row runs in its own world with a new player, so no event
// or state carries over between rows.
struct Outcome {
    const char* name;
    std::string url;  // "" is replaced by the present file's path
    bool prepared;    // true: prepared event; false: error event
};

TEST(VideoPlayer, PreparationEndsOnTheNextFrame) {
    testsupport::TempDir dir;
    // One byte is enough for the preparation to succeed: the expected outcomes depend on whether
    // the url leads to a present local file, not on what it holds.
    const std::string file = dir.Write("v.mp4", "x").string();
    const Outcome cases[] = {
        {"plain path", file, true},
        {"file address", "file://" + file, true},
        {"missing file", file + ".none", false},
        {"remote address", "http://127.0.0.1/v.mp4", false},
    };
    for (const Outcome& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        auto* player = engine::GameObject::Create("v")->AddComponent<VideoPlayer>();
        // Switched off so that the explicit Prepare() below is the only thing that can cause an
        // event.
        player->playOnAwake = false;
        player->url = c.url;
        std::vector<std::string> events;
        player->prepareCompleted.AddListener([&](VideoPlayer*) { events.push_back("prepared"); });
        player->errorReceived.AddListener([&](VideoPlayer*, std::string) { events.push_back("error"); });
        player->Prepare();
        EXPECT_TRUE(events.empty());  // never within the call
        world.Tick(0.1f);
        // Comparing the whole list checks the kind and the number of events together; the second
        // tick then shows that the outcome is not reported again.
        EXPECT_EQ(events, std::vector<std::string>{c.prepared ? "prepared" : "error"});
        EXPECT_EQ(player->isPrepared(), c.prepared);
        world.Tick(0.1f);
        EXPECT_EQ(events.size(), 1u);
    }
}

TEST(VideoPlayer, PlayPreparesFirstAndStopForgetsThePreparation) {
    testsupport::TempDir dir;
    engine::World world;
    auto* player = engine::GameObject::Create("v")->AddComponent<VideoPlayer>();
    player->playOnAwake = false;
    player->url = dir.Write("v.mp4", "x").string();
    player->Play();
    // Play() on an unprepared player only begins the preparation. The next tick completes it and
    // playback starts.
    EXPECT_FALSE(player->isPlaying());
    world.Tick(0.1f);
    EXPECT_TRUE(player->isPlaying());
    world.Tick(0.5f);
    // Time counts from the start of playback: the 0.1 s tick that finished the preparation is not
    // included, so only the 0.5 s tick shows. The paused tick below adds nothing either.
    EXPECT_NEAR(player->time(), 0.5, 1e-6);
    player->Pause();
    world.Tick(0.5f);
    EXPECT_TRUE(player->isPaused());
    EXPECT_NEAR(player->time(), 0.5, 1e-6);
    player->Stop();
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->time(), 0);
}

TEST(VideoPlayer, PlaysOnAwakeAndIsKnownByName) {
    testsupport::TempDir dir;
    engine::World world;
    auto* go = engine::GameObject::Create("v");
    auto* player = dynamic_cast<VideoPlayer*>(go->AddComponent("VideoPlayer"));
    ASSERT_NE(player, nullptr);
    // playOnAwake keeps its default here. The url is set after the component is added but before
    // the first tick, which is early enough because the player starts during that tick.
    player->url = dir.Write("v.mp4", "x").string();
    world.Tick(0.1f);  // started: preparing
    world.Tick(0.1f);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NE(go->AddComponent("GraphicRaycaster"), nullptr);
    EXPECT_NE(go->AddComponent("Canvas"), nullptr);
    EXPECT_NE(go->AddComponent("RawImage"), nullptr);
}

}  // namespace
