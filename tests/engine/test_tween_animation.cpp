// The tween component's playback controls: callbacks that reach tweens made
// before they were set, a restart that replays from the first start even
// after the tweens completed, setups replaced at run time, lookups by id.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

class TweenAnimationTest : public ::testing::Test {
protected:
    TweenAnimationTest() {
        go = world.CreateGameObject("box");
        anim = go->AddComponent<TweenAnimation>();
        anim->animations = {{TweenAnimation::Kind::Move, Vec3(10, 0, 0), 1.0f, 0, Ease::Linear, 1,
                             LoopType::Restart, "move"}};
    }
    ~TweenAnimationTest() override { TweenManager::Default().KillAll(); }
    void Step(float dt, int n = 1) {
        for (int i = 0; i < n; ++i) TweenManager::Default().Step(dt, dt);
    }
    float X() const { return go->transform()->position().x; }

    World world;
    GameObject* go;
    TweenAnimation* anim;
};

}  // namespace

TEST_F(TweenAnimationTest, CallbacksSetAfterTheTweensWereMadeStillFire) {
    anim->CreateTweens();
    std::vector<std::string> seen;
    anim->Callback(TweenAnimation::Event::Start) = [&] { seen.push_back("start"); };
    anim->Callback(TweenAnimation::Event::Complete) = [&] { seen.push_back("complete"); };
    anim->Callback(TweenAnimation::Event::Kill) = [&] { seen.push_back("kill"); };
    Step(0.5f, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "complete", "kill"}));
}

TEST_F(TweenAnimationTest, RestartReplaysFromTheFirstStartAfterCompletion) {
    go->transform()->SetPosition({2, 0, 0});
    anim->CreateTweens();
    Step(0.5f);
    EXPECT_NEAR(X(), 6.0f, 1e-4f);
    anim->DORestart();  // live: back to the start, playing
    Step(0.25f);
    EXPECT_NEAR(X(), 4.0f, 1e-4f);
    Step(1.0f);
    EXPECT_EQ(X(), 10.0f);
    EXPECT_TRUE(anim->GetTweens().empty());
    int rewinds = 0;
    anim->Callback(TweenAnimation::Event::Rewind) = [&] { ++rewinds; };
    anim->DORestart();  // gone: made again, from 2 and not from where it ended
    Step(0.5f);
    EXPECT_NEAR(X(), 6.0f, 1e-4f);
    EXPECT_EQ(rewinds, 0);  // a restart is no rewind
    anim->DORewind();
    EXPECT_EQ(rewinds, 1);
    EXPECT_NEAR(X(), 2.0f, 1e-4f);
    Step(0.5f);
    EXPECT_NEAR(X(), 2.0f, 1e-4f);  // rewound tweens wait paused
}

TEST_F(TweenAnimationTest, TogglePauseAndLookupsById) {
    anim->animations.push_back({TweenAnimation::Kind::Scale, Vec3(3), 1.0f, 0, Ease::Linear, 1,
                                LoopType::Restart, ""});
    anim->CreateTweens();
    Step(0.25f);
    anim->DOTogglePause();
    EXPECT_FALSE(anim->IsTweening(true));
    EXPECT_TRUE(anim->IsTweening(false));
    EXPECT_EQ(anim->DOPlayById("move"), 1);
    EXPECT_EQ(anim->DOPlayById(""), 0);  // the tween without an id is not found by one
    EXPECT_EQ(anim->DOKillById("move"), 1);
    ASSERT_EQ(anim->GetTweens().size(), 1u);
    anim->DOTogglePause();
    EXPECT_TRUE(anim->IsTweening(true));
    anim->DOComplete();
    EXPECT_EQ(go->transform()->localScale(), Vec3(3));
    EXPECT_FALSE(anim->IsTweening(false));
}

TEST_F(TweenAnimationTest, ReplacedSetupsTakeOverAtOnceOnceTheTweensExist) {
    anim->SetAnimations({{TweenAnimation::Kind::Move, Vec3(0, 4, 0), 1.0f, 0, Ease::Linear, 1,
                          LoopType::Restart, ""}});
    EXPECT_TRUE(anim->GetTweens().empty());  // not made before the component starts
    anim->CreateTweens();
    Step(0.5f);
    EXPECT_NEAR(go->transform()->position().y, 2.0f, 1e-4f);
    anim->SetAnimations({{TweenAnimation::Kind::Move, Vec3(8, 0, 0), 1.0f, 0, Ease::Linear, 1,
                          LoopType::Restart, ""}});
    ASSERT_EQ(anim->GetTweens().size(), 1u);
    Step(0.5f);
    // From where the old tween left it, (0, 2, 0), towards (8, 0, 0).
    EXPECT_NEAR(X(), 4.0f, 1e-4f);
    EXPECT_NEAR(go->transform()->position().y, 1.0f, 1e-4f);
}

TEST_F(TweenAnimationTest, AClonedObjectTweensFromItsOwnStart) {
    go->transform()->SetPosition({2, 0, 0});
    anim->CreateTweens();
    Step(0.5f);
    GameObject* copy = world.Instantiate(go);
    copy->transform()->SetPosition({-10, 0, 0});
    auto* copied = copy->GetComponent<TweenAnimation>();
    ASSERT_NE(copied, nullptr);
    copied->CreateTweens();
    ASSERT_EQ(copied->GetTweens().size(), 1u);
    Step(0.5f);
    EXPECT_NEAR(copy->transform()->position().x, 0.0f, 1e-4f);  // -10 towards 10, halfway
}
