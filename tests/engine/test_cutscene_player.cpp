// The cutscene player and trigger over the engine's cutscene: which cutscene
// a player drives, that its start and end listeners answer once and only for
// the cutscene it drives now, and what happens without a cutscene.

#include <gtest/gtest.h>

#include "engine/cutscene/Cutscene.h"
#include "engine/cutscene/CutscenePlayer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace {

using engine::Cutscene;
using engine::CutscenePlayer;
using engine::CutsceneTrigger;
using engine::GameObject;

struct PlayerScene {
    engine::World world;
    GameObject* go = world.CreateGameObject("story");
    Cutscene* own = go->AddComponent<Cutscene>();
    Cutscene* other = world.CreateGameObject("other")->AddComponent<Cutscene>();
    CutscenePlayer* player = go->AddComponent<CutscenePlayer>();
    int started = 0;
    int finished = 0;

    PlayerScene() {
        player->onStarted = [this] { ++started; };
        player->onFinished = [this] { ++finished; };
    }
};

}  // namespace

TEST(CutscenePlayer, DrivesTheCutsceneOnItsObjectUnlessGivenOne) {
    PlayerScene s;
    s.player->Play();
    EXPECT_TRUE(s.own->isPlaying());
    EXPECT_EQ(s.started, 1);
    s.player->Stop();
    EXPECT_EQ(s.finished, 1);

    s.player->cutscene = s.other;
    s.player->Play();
    EXPECT_TRUE(s.other->isPlaying());
    EXPECT_FALSE(s.own->isPlaying());
    EXPECT_EQ(s.started, 2);
    // The cutscene it left no longer reaches its listeners.
    s.own->Play();
    s.own->Stop();
    EXPECT_EQ(s.started, 2);
    EXPECT_EQ(s.finished, 1);
}

TEST(CutscenePlayer, ListenersAnswerOnceAfterMovingBackAndForth) {
    PlayerScene s;
    s.player->Play();
    s.player->Stop();
    s.player->cutscene = s.other;
    s.player->Play();
    s.player->Stop();
    s.player->cutscene = nullptr;  // back to its own
    s.player->Play();
    s.player->Stop();
    EXPECT_EQ(s.started, 3);
    EXPECT_EQ(s.finished, 3);
}

TEST(CutscenePlayer, ACopiedCutsceneOrAGonePlayerCallsNoListener) {
    PlayerScene s;
    s.player->Play();
    s.player->Stop();
    GameObject* copy = s.world.Instantiate(s.go);
    Cutscene* copied = copy->GetComponent<Cutscene>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->onStarted.size(), s.own->onStarted.size());  // the listeners came along
    copied->Play();
    copied->Stop();
    EXPECT_EQ(s.started, 1);
    EXPECT_EQ(s.finished, 1);

    engine::Object::DestroyImmediate(s.player);
    s.own->Play();
    s.own->Stop();
    EXPECT_EQ(s.started, 1);
    EXPECT_EQ(s.finished, 1);
}

TEST(CutscenePlayer, WithoutACutsceneEverythingIsQuiet) {
    engine::World world;
    auto* player = world.CreateGameObject("empty")->AddComponent<CutscenePlayer>();
    int calls = 0;
    player->onStarted = [&] { ++calls; };
    player->Play();
    player->Skip();
    player->SetTime(2.0);
    player->Stop();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(player->time(), 0.0);
    EXPECT_EQ(player->duration(), 0.0f);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->Target(), nullptr);

    // A given cutscene that was destroyed is not replaced by a sibling.
    PlayerScene s;
    s.player->cutscene = s.other;
    engine::Object::DestroyImmediate(s.other);
    s.player->Play();
    EXPECT_FALSE(s.own->isPlaying());
}

TEST(CutscenePlayer, PlayOnStartAndSkipToTheEnd) {
    PlayerScene s;
    s.own->duration = 1.0f;
    s.player->playOnStart = true;
    s.world.Tick(0.1f);  // starts
    EXPECT_EQ(s.started, 1);
    s.player->Skip();
    EXPECT_EQ(s.player->time(), 1.0);
    s.world.Tick(0.1f);
    EXPECT_EQ(s.finished, 1);
    EXPECT_FALSE(s.player->isPlaying());
}

TEST(CutsceneTrigger, StartsTheGivenPlayerOnceUnlessArmedAgain) {
    PlayerScene s;
    auto* trigger = s.world.CreateGameObject("trigger")->AddComponent<CutsceneTrigger>();
    trigger->Trigger();  // no player here and none given: nothing
    EXPECT_FALSE(trigger->triggered);
    trigger->player = s.player;
    trigger->Trigger();
    trigger->Trigger();
    EXPECT_EQ(s.started, 1);
    s.player->Stop();
    trigger->triggerOnce = false;
    trigger->Trigger();
    EXPECT_EQ(s.started, 2);
}
