// The animator's recorder and its state lengths, an audio source's one-shot
// plays, and the data assets and bodies the tools keep in a scene.

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/resources/Prefabs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

TEST(AnimatorRecorder, RecordsTheAdvancesBetweenStartAndStopThenPlaysBack) {
    World world;
    auto* animator = world.CreateGameObject("hero")->AddComponent<Animator>();
    // Rebind is what initializes a new animator.
    EXPECT_FALSE(animator->isInitialized());
    animator->Rebind();
    EXPECT_TRUE(animator->isInitialized());
    EXPECT_EQ(animator->rebindCount(), 1);

    animator->Update(0.5f);  // not recording: counted, nothing recorded
    // A limit of 0 means no limit on the number of frames.
    animator->StartRecording(0);
    EXPECT_EQ(animator->recorderMode(), AnimatorRecorderMode::Record);
    // An advance of zero still records a frame, which gives the recording its frame at time 0.
    animator->Update(0.0f);
    for (int i = 0; i < 30; ++i) animator->Update(1.0f / 30.0f);
    animator->StopRecording();
    EXPECT_EQ(animator->recorderMode(), AnimatorRecorderMode::Offline);
    // One zero advance and 30 steps make 31 recorded frames. The update count is 32 because it
    // includes the advance made before recording started.
    EXPECT_EQ(animator->recordedFrameCount(), 31);
    EXPECT_EQ(animator->updateCount(), 32);
    EXPECT_FLOAT_EQ(animator->recorderStartTime(), 0.0f);
    // 30 steps of 1/30 add up to about one second; the tolerance covers the float rounding.
    EXPECT_NEAR(animator->recorderStopTime(), 1.0f, 1e-5f);

    // A frame limit keeps the count at the limit; a new recording starts empty.
    animator->StartRecording(2);
    for (int i = 0; i < 5; ++i) animator->Update(0.1f);
    animator->StopRecording();
    // Five advances against a limit of 2. The 31 frames of the earlier recording do not count
    // towards it.
    EXPECT_EQ(animator->recordedFrameCount(), 2);

    animator->StartPlayback();
    animator->SetPlaybackTime(0.25f);
    EXPECT_EQ(animator->recorderMode(), AnimatorRecorderMode::Playback);
    EXPECT_FLOAT_EQ(animator->playbackTime(), 0.25f);
    animator->StopPlayback();
    EXPECT_EQ(animator->recorderMode(), AnimatorRecorderMode::Offline);
    // The call list holds the playback calls, while Rebind and the recording calls made earlier
    // leave no entry in it.
    EXPECT_EQ(animator->calls(), (std::vector<std::string>{"StartPlayback", "StopPlayback"}));
}

TEST(AnimatorRecorder, TheCurrentStateTakesTheLengthOfItsControllersClip) {
    World world;
    auto* animator = world.CreateGameObject("hero")->AddComponent<Animator>();
    auto controller = std::make_shared<RuntimeAnimatorController>("hero");
    controller->animationClips = {{"entry", 1.25f}, {"entryloop", 2.0f}};
    animator->Play("entry");
    // Play keeps the state name even without a controller, but there is no clip to take a length
    // from, so it reads 0.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 0.0f);  // no controller yet
    animator->SetRuntimeAnimatorController(controller);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "entry");
    // The length is found when the state is read, so a controller set after Play still supplies
    // it.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 1.25f);
    animator->Play("stand");
    // No clip is called "stand", which gives length 0 and not the 1.25 of the state before.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 0.0f);
    EXPECT_NE(controller->FindClip("entryloop"), nullptr);
    // Clip names match by exact case.
    EXPECT_EQ(controller->FindClip("Entryloop"), nullptr);
}

TEST(AudioSourceOneShots, PlaysAreRecordedWithTheirVolumeScaleUpToTheCap) {
    World world;
    auto* source = world.CreateGameObject("hero")->AddComponent<AudioSource>();
    EXPECT_TRUE(source->playOnAwake());
    source->SetPlayOnAwake(false);
    EXPECT_FALSE(source->playOnAwake());
    auto clip = std::make_shared<AudioClip>("hit", 0.4f);
    source->PlayOneShot(clip.get(), 0.5f);
    // A null clip is ignored, so the list still holds one entry.
    source->PlayOneShot(nullptr);
    ASSERT_EQ(source->oneShots().size(), 1u);
    EXPECT_EQ(source->oneShots()[0].clip, "hit");
    EXPECT_FLOAT_EQ(source->oneShots()[0].volumeScale, 0.5f);
    EXPECT_FALSE(source->isPlaying());  // a one-shot is not the source's own clip
    // One play is already recorded, so this goes four past the cap. The extra plays are accepted
    // without an error but the list stops growing.
    for (std::size_t i = 0; i < AudioSource::kMaxOneShots + 3; ++i) source->PlayOneShot(clip.get(), 1.0f);
    EXPECT_EQ(source->oneShots().size(), AudioSource::kMaxOneShots);
}

TEST(ToolAssets, ClipsAndMaterialsAreStoredByPathAndBodiesAreMadeByName) {
    World world;
    Prefabs& store = Prefabs::Of(world);
    auto clip = std::make_shared<AudioClip>("hit", 0.4f);
    auto material = std::make_shared<Material>("lambert1");
    store.RegisterAsset("Assets/Res/Audio/Hit.wav", clip);
    store.RegisterAsset("Assets/Res/Models/Materials/lambert1.mat", material);
    // Lookup ignores the case of the path, while AssetPath below returns the spelling used at
    // registration.
    EXPECT_EQ(store.LoadAsset<AudioClip>("assets/res/audio/hit.wav"), clip);
    // A known path asked for as another type gives null instead of a wrongly typed pointer.
    EXPECT_EQ(store.LoadAsset<Material>("assets/res/audio/hit.wav"), nullptr);  // not of that kind
    EXPECT_EQ(store.LoadAsset<Material>("assets/res/models/materials/lambert1.mat"), material);
    EXPECT_EQ(store.AssetPath(clip.get()), "Assets/Res/Audio/Hit.wav");

    GameObject* zone = world.CreateGameObject("zone");
    // Adding by name returns a general component pointer, so the cast also proves that the name
    // made a Rigidbody.
    auto* body = dynamic_cast<Rigidbody*>(zone->AddComponent("Rigidbody"));
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->useGravity());
    // Both flags are moved away from their defaults, so a clone that merely started with default
    // values would fail the checks below.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    GameObject* copy = world.Instantiate(zone);
    EXPECT_TRUE(copy->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(copy->GetComponent<Rigidbody>()->useGravity());
}
