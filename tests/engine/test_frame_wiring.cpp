// The engine facilities that the frame driver steps itself: the shared tween
// manager (step 7) and the per-frame input edges (cleared at the end).

#include <gtest/gtest.h>

#include "engine/app/Input.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

TEST(FrameWiring, SharedTweensAdvanceWithScaledFrameTime) {
    World world;
    world.clock().timeScale = 0.5f;
    float value = -1;
    TweenManager::Default().FromTo<float>([&](float v) { value = v; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear);
    world.Tick(1.0f);  // half a second of game time
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    world.Tick(1.0f);
    EXPECT_NEAR(value, 1.0f, 1e-5f);
    EXPECT_EQ(TweenManager::Default().ActiveCount(), 0);
}

TEST(FrameWiring, KeyDownLastsOneFrame) {
    World world;
    Input::SetKey("space", true);
    EXPECT_TRUE(Input::GetKeyDown("space"));
    world.Tick(0.02f);
    EXPECT_FALSE(Input::GetKeyDown("space"));
    EXPECT_TRUE(Input::GetKey("space"));
    Input::SetKey("space", false);
    world.Tick(0.02f);
}

TEST(FrameWiring, EngineComponentsAreKnownByName) {
    World world;
    GameObject* go = world.CreateGameObject("named");
    for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "Camera"}) {
        Component* c = go->AddComponent(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(ComponentTypes::NameOf(*c), name);
    }
}
