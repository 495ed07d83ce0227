// Object templates by path (copies come active, the templates stay asleep)
// and the recorded one-shot sound plays.

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/resources/Prefabs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Counts its per-frame calls.
class Ticker : public GameBehaviour {
public:
    int updates = 0;  // Update calls.
    void Update() override { ++updates; }
};

}  // namespace

TEST(Prefabs, TemplatesSleepAndCopiesLive) {
    World world;
    GameObject* original = GameObject::Create("Smile");
    auto* ticker = original->AddComponent<Ticker>();
    original->transform()->SetLocalPosition(Vec3(5, 0, 0));
    Prefabs& prefabs = Prefabs::Of(world);
    // Registering turns the original itself into the sleeping template; no separate copy is
    // stored, as Find returns the same pointer.
    prefabs.Register("emoticons/smile", original);
    EXPECT_EQ(prefabs.Find("emoticons/smile"), original);
    EXPECT_EQ(prefabs.Find("emoticons/none"), nullptr);
    EXPECT_FALSE(original->activeInHierarchy());

    GameObject* parent = GameObject::Create("Parent");
    // The copy is active although its source is not, and it keeps the template's local position
    // under the new parent.
    GameObject* copy = prefabs.Instantiate("emoticons/smile", parent->transform());
    // The copy is dereferenced from here on, so a null must end the test.
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->localPosition(), Vec3(5, 0, 0));
    // One tick separates the two: the active copy is updated once, the template not at all.
    world.Tick(0.1f);
    EXPECT_EQ(copy->GetComponent<Ticker>()->updates, 1);
    EXPECT_EQ(ticker->updates, 0);
    EXPECT_EQ(prefabs.Instantiate("emoticons/none"), nullptr);

    // A later template replaces the first, which goes away.
    Ref<GameObject> first = original;
    GameObject* second = GameObject::Create("Smile2");
    // The old template is destroyed within this call, with no tick needed: the Ref turns false,
    // and original and ticker must not be used afterwards.
    prefabs.Register("emoticons/smile", second);
    EXPECT_FALSE(first);
    EXPECT_EQ(prefabs.Find("emoticons/smile"), second);
}

TEST(AudioPlaybackTest, PlaysAreRecordedUpToTheCap) {
    // The record of plays is static, so it is emptied before the test and again at its end.
    AudioPlayback::ClearPlayed();
    auto clip = std::make_shared<AudioClip>("click", 0.2f);
    AudioPlayback::PlayClipAtPoint(clip.get(), Vec3(1, 2, 3), 0.5f);
    AudioPlayback::PlayClipAtPoint(nullptr, Vec3(0.0f));
    // The null clip was skipped without a record, leaving one entry; the reads of [0] below rely
    // on it.
    ASSERT_EQ(AudioPlayback::Played().size(), 1u);
    EXPECT_EQ(AudioPlayback::Played()[0].clip, "click");
    EXPECT_EQ(AudioPlayback::Played()[0].position, Vec3(1, 2, 3));
    EXPECT_EQ(AudioPlayback::Played()[0].volume, 0.5f);
    // With the earlier play this makes cap + 6 in total. The list stays at the cap and its last
    // entry is the newest play, i = cap + 4, so older entries make room.
    for (std::size_t i = 0; i < AudioPlayback::kMaxPlayedClips + 5; ++i)
        AudioPlayback::PlayClipAtPoint(clip.get(), Vec3(static_cast<float>(i), 0, 0));
    EXPECT_EQ(AudioPlayback::Played().size(), AudioPlayback::kMaxPlayedClips);
    EXPECT_EQ(AudioPlayback::Played().back().position.x, static_cast<float>(AudioPlayback::kMaxPlayedClips + 4));
    AudioPlayback::ClearPlayed();
}
