// Particle systems record what game code does to them; renderers raise the
// became-visible and became-invisible calls when their visible flag changes;
// UI graphics carry a colour and a material.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/graphics/RawImage.h"
#include "engine/ui/graphics/Text.h"

namespace {

TEST(ParticleSystem, RecordsSimulationAndPlayState) {
    engine::World world;
    auto* ps = world.CreateGameObject("fx")->AddComponent<engine::ParticleSystem>();
    EXPECT_TRUE(ps->isStopped());
    // Simulating leaves a stopped system paused, not stopped, and records the arguments without
    // counting as a play.
    ps->Simulate(4.0f, false, false);
    EXPECT_TRUE(ps->isPaused());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    ps->Stop();
    EXPECT_TRUE(ps->isStopped());
    // This has to be an ASSERT, since the next lines index the first recorded call.
    ASSERT_EQ(1u, ps->simulateCalls().size());
    EXPECT_FLOAT_EQ(4.0f, ps->simulateCalls()[0].t);
    EXPECT_FALSE(ps->simulateCalls()[0].withChildren);
    EXPECT_FALSE(ps->simulateCalls()[0].restart);
    EXPECT_EQ(1, ps->playCount());
}

TEST(ParticleSystem, PlayPauseStopAndSimulateReachTheSystemsBelowWithChildren) {
    engine::World world;
    engine::GameObject* fx = world.CreateGameObject("fx");
    auto* root = fx->AddComponent<engine::ParticleSystem>();
    // The chain is fx, holder, smoke. A walk that stopped at an object without a particle system
    // would never reach smoke.
    engine::GameObject* holder = world.CreateGameObject("holder");  // no system of its own
    holder->transform()->SetParent(fx->transform(), false);
    engine::GameObject* smoke = world.CreateGameObject("smoke");
    smoke->transform()->SetParent(holder->transform(), false);
    auto* below = smoke->AddComponent<engine::ParticleSystem>();
    smoke->SetActive(false);  // inactive systems are reached too
    // This system sits outside the fx hierarchy and must keep its initial state throughout.
    auto* other = world.CreateGameObject("other")->AddComponent<engine::ParticleSystem>();

    // Called without arguments, Play, Pause, Stop and Simulate include the systems below.
    root->Play();
    EXPECT_TRUE(below->isPlaying());
    root->Pause();
    EXPECT_TRUE(below->isPaused());
    root->Play(true);
    root->Stop();
    EXPECT_TRUE(root->isStopped());
    EXPECT_TRUE(below->isStopped());
    // Play() and Play(true) each reached the child once, which makes two.
    EXPECT_EQ(2, below->playCount());
    root->Simulate(0.5f);
    ASSERT_EQ(1u, below->simulateCalls().size());
    EXPECT_FLOAT_EQ(0.5f, below->simulateCalls()[0].t);
    EXPECT_TRUE(below->isPaused());

    // Without children only the system itself.
    root->Play(false);
    root->Simulate(1.0f, false, false);
    // The child is still paused from the earlier Simulate(0.5f), and its call count stays at 1.
    EXPECT_TRUE(below->isPaused());
    EXPECT_EQ(1u, below->simulateCalls().size());
    // The child is set playing first so that a Pause or Stop leaking down from the root would
    // change its state.
    below->Play(false);
    root->Pause(false);
    root->Stop(false);
    EXPECT_TRUE(below->isPlaying());
    EXPECT_TRUE(other->isStopped());
    EXPECT_EQ(0, other->playCount());
}

// Logs each visibility call together with the component's enabled flag at that moment, so the test
// can check both the order of calls and that disabled components receive them.
class Watcher : public engine::GameBehaviour {
public:
    // Points at a vector owned by the test. The callbacks use it without a null check, so it must
    // be set before the renderer's visible flag first changes.
    std::vector<std::string>* log = nullptr;
    void OnBecameVisible() override { log->push_back("visible " + std::to_string(enabled())); }
    void OnBecameInvisible() override { log->push_back("invisible " + std::to_string(enabled())); }
};

TEST(RendererVisibility, ChangesReachEveryCreatedComponentOfAnActiveObject) {
    engine::World world;
    std::vector<std::string> log;
    engine::GameObject* go = world.CreateGameObject("plane");
    auto* r = go->AddComponent<engine::MeshRenderer>();
    auto* w = go->AddComponent<Watcher>();
    w->log = &log;
    // A new renderer starts out visible, so setting true again is not a change and raises no call.
    r->SetVisible(true);  // no change: nothing
    r->SetVisible(false);
    w->SetEnabled(false);  // disabled components hear it too
    r->SetVisible(true);
    go->SetActive(false);  // an inactive object is seen by no camera
    // The flag still changes on an inactive object, but no call is raised. The log therefore ends
    // with the entry made while the watcher was disabled, "visible 0".
    r->SetVisible(false);
    EXPECT_EQ((std::vector<std::string>{"invisible 1", "visible 0"}), log);
    EXPECT_FALSE(r->isVisible());
}

TEST(Graphic, TextsAndImagesShareTheGraphicBase) {
    engine::World world;
    engine::GameObject* go = world.CreateGameObject("label");
    auto* text = go->AddComponent<engine::Text>();
    EXPECT_EQ(engine::Color::white(), text->color());
    text->SetColor(engine::Color(1, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(0.5f, text->color().a);
    EXPECT_TRUE(text->raycastTarget);
    auto* raw = world.CreateGameObject("sheet")->AddComponent<engine::RawImage>();
    // Until a material is set, the graphic reports the shared default one.
    EXPECT_EQ(engine::Graphic::defaultGraphicMaterial(), raw->material());
    auto own = std::make_shared<engine::Material>("sheet");
    raw->SetMaterial(own);
    // Comparing the pointers shows that the graphic keeps the very material it was given, not a
    // copy.
    EXPECT_EQ(own, raw->material());
}

}  // namespace
