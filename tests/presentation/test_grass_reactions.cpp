// Grass and trigger reactions with real colliders stepping through the
// physics world: the shader sway that ignores contacts while it runs and
// gives the shared material back, the animated sway stripped below the top
// quality, and the silk threads that only the hero's layer starts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/app/Preferences.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "presentation/grass/GrassReactions.h"
#include "tests/support/TempDir.h"
#include "tests/support/VecNear.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kStep = 0.02f;  // One fixed step per frame.

// A trigger box at the origin and a walker sphere far away that steps in and
// out of it.
struct Patch {
    // Declared first because the two initialisers below call it; members are set up in declaration
    // order.
    engine::World world;
    GameObject* grass = world.CreateGameObject("grass");
    GameObject* walker = world.CreateGameObject("walker");

    Patch() {
        // Kept inactive so that the derived patches can add components and fill their fields
        // before any of them starts. Each derived constructor therefore calls Start() as its last
        // step.
        grass->SetActive(false);
        auto* box = grass->AddComponent<engine::BoxCollider>();
        // Reaches one unit to each side of the centre, so a walker at x = 0.5 is inside and one at
        // 8 is well clear.
        box->SetSize({2, 2, 2});
        box->SetIsTrigger(true);
        walker->AddComponent<engine::SphereCollider>();
        walker->transform()->SetPosition({8, 0, 0});
    }
    // Activates the finished grass and runs one frame with the walker outside, so a later In() is
    // a real entry and not an overlap present from the start.
    void Start() {
        grass->SetActive(true);
        world.Tick(kStep);
    }
    void In() {
        // The move alone triggers nothing; the tick after it lets the physics step report the
        // entry before In() returns.
        walker->transform()->SetPosition({0.5f, 0, 0});
        world.Tick(kStep);
    }
    void Out() {
        walker->transform()->SetPosition({8, 0, 0});
        world.Tick(kStep);
    }
    void Run(float seconds) {
        // The small margin keeps rounding in the summed steps from adding a frame: 1.0 s is meant
        // to be 50 ticks, even if t ends just below 1.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kStep)
            world.Tick(kStep);
    }
    int Count(const std::string& name) {
        int n = 0;
        world.VisitObjects(
            [&](GameObject* go) {
                // Matches names that begin with the given text. Objects already marked for
                // destruction are left out, since they may still be in the world until it removes
                // them.
                if (go->name().rfind(name, 0) == 0 && !go->IsPendingDestroy()) ++n;
                return true;
            },
            true);
        return n;
    }
};

// Grass whose sway is driven by the "_Noise" value of its material. The "leaves" template stays
// inactive; its clones carry the "(Clone)" suffix, so counting them tells how many sways were
// started.
struct NoisePatch : Patch {
    engine::MaterialPtr shared;
    engine::MeshRenderer* renderer;
    GrassNoise* noise;

    explicit NoisePatch(bool hasNoise = true) {
        auto shader = std::make_shared<engine::Shader>(
            "sway", hasNoise ? std::vector<std::string>{"_Noise"} : std::vector<std::string>{});
        shared = std::make_shared<engine::Material>("grass", shader);
        // Set in both variants, so the case without noise differs only in what the shader
        // declares.
        shared->SetFloat("_Noise", 0.2f);
        renderer = grass->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(shared);
        noise = grass->AddComponent<GrassNoise>();
        GameObject* leaves = world.CreateGameObject("leaves");
        leaves->SetActive(false);
        noise->effect = leaves;
        Start();
    }
    // Reads the material the renderer holds at this moment, so it follows the sway. The shared
    // material is checked on its own at the end.
    float Noise() { return renderer->sharedMaterial()->GetFloat("_Noise"); }
};

TEST(GrassNoise, AContactSwaysOnceAndTheSharedMaterialComesBack) {
    NoisePatch p;
    EXPECT_FLOAT_EQ(0.2f, p.noise->oldNoise);
    p.In();
    EXPECT_NEAR(0.7f, p.Noise(), 1e-4f);  // jumps up by 0.5
    EXPECT_EQ(1, p.Count("leaves(Clone)"));
    p.Run(1.0f);
    const float mid = p.Noise();
    // After one second 0.375 of the 0.5 jump is left, a loss of 0.125 per second. At that rate the
    // sway lasts four seconds.
    EXPECT_NEAR(0.2f + 3.0f * 0.125f, mid, 0.01f);
    // Out and in again while it sways: ignored.
    p.Out();
    p.In();
    // A restarted sway would be back near 0.7 and would have made a second clone of the leaves.
    EXPECT_LT(p.Noise(), mid);
    EXPECT_EQ(1, p.Count("leaves(Clone)"));
    // Brings the total to a little over 4.5 s, past the four seconds of the sway.
    p.Run(3.5f);
    // Compares the pointers: the renderer must hold the very same material again, not a copy with
    // equal values. The next line shows that the sway left no trace in its noise.
    EXPECT_EQ(p.shared, p.renderer->sharedMaterial());
    EXPECT_FLOAT_EQ(0.2f, p.shared->GetFloat("_Noise"));
    // Settled: the next contact sways again.
    p.Out();
    p.In();
    EXPECT_NEAR(0.7f, p.Noise(), 1e-4f);
    EXPECT_EQ(2, p.Count("leaves(Clone)"));
}

TEST(GrassNoise, AMaterialWithoutNoiseNeverReacts) {
    NoisePatch p(false);
    p.In();
    EXPECT_EQ(0, p.Count("leaves(Clone)"));
}

// Preferences in a folder of the test's own.
class GrassPhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is static and shared by the whole program, so it is saved here and put back in
        // TearDown.
        saved_ = engine::Application::persistentDataPath;
        engine::Application::persistentDataPath = dir_.path().string();
        // Drops values already in memory, so that the next read goes to the empty folder and
        // "Quality" is unset unless a test sets it.
        engine::Preferences::Unload();
    }
    void TearDown() override {
        engine::Preferences::Unload();
        engine::Application::persistentDataPath = saved_;
    }

    testsupport::TempDir dir_;
    std::string saved_;
};

// Two animators on one patch: "still" on the grass itself and "swaying" on a child that is already
// playing GrassAnimation. The importance flag is set before Start(), because the grass decides
// there whether to keep itself.
struct AnimatedPatch : Patch {
    GrassPhysics* physics;
    engine::Animator* still;
    engine::Animator* swaying;

    explicit AnimatedPatch(bool important) {
        still = grass->AddComponent<engine::Animator>();
        GameObject* tuft = world.CreateGameObject("tuft");
        tuft->transform()->SetParent(grass->transform(), false);
        swaying = tuft->AddComponent<engine::Animator>();
        swaying->Play("GrassAnimation");
        physics = grass->AddComponent<GrassPhysics>();
        physics->important = important;
        GameObject* dust = world.CreateGameObject("dust");
        dust->SetActive(false);
        physics->effect = dust->transform();
        Start();
    }
};

// A missing quality setting counts as a low one: even important grass loses its animator and its
// collider, so later contacts can no longer reach it.
TEST_F(GrassPhysicsTest, WithQualityUnsetTheGrassStripsItself) {
    AnimatedPatch p(true);
    p.world.Tick(kStep);
    EXPECT_FALSE(p.physics->enabled());
    EXPECT_EQ(nullptr, p.grass->GetComponent<engine::Animator>());
    EXPECT_EQ(nullptr, p.grass->GetComponent<engine::BoxCollider>());
}

TEST_F(GrassPhysicsTest, OnlyImportantGrassAtTopQualityKeepsReacting) {
    struct Case {
        int quality;
        // Importance decides only at 3. Below it even important grass goes, and at 7 unimportant
        // grass stays, so the rule is not a plain "important only" test.
        bool important, keeps;
    } cases[] = {{1, true, false}, {2, true, false}, {3, false, false}, {3, true, true}, {7, false, true}};
    for (const Case& c : cases) {
        // Must be stored before the patch is built, since its constructor already runs the first
        // frame.
        engine::Preferences::SetInt("Quality", c.quality);
        AnimatedPatch p(c.important);
        EXPECT_EQ(c.keeps, p.physics->enabled()) << c.quality << " " << c.important;
    }
}

TEST_F(GrassPhysicsTest, AContactFiresNoiseExceptOnAnimatorsAlreadySwaying) {
    engine::Preferences::SetInt("Quality", 3);
    AnimatedPatch p(true);
    p.In();
    // The whole list is compared, so a contact that fired the trigger twice would fail as well.
    EXPECT_EQ(std::vector<std::string>{"Noise"}, p.still->triggers());
    EXPECT_TRUE(p.swaying->triggers().empty());
    ASSERT_EQ(1, p.Count("dust(Clone)"));
    bool underGrass = false;
    p.world.VisitObjects(
        [&](GameObject* go) {
            // The clone has to hang under the grass, so that it moves and goes away together with
            // it.
            if (go->name() == "dust(Clone)") underGrass = go->transform()->parent() == p.grass->transform();
            return true;
        },
        true);
    EXPECT_TRUE(underGrass);
}

struct SilkPatch : Patch {
    SilkEffect* silk;

    SilkPatch() {
        GameObject* thread = world.CreateGameObject("thread");
        thread->SetActive(false);
        // Two points per thread: index 0 is the end fixed at the grass and index 1 the end that
        // follows the hero.
        thread->AddComponent<engine::LineRenderer>()->SetPositionCount(2);
        grass->transform()->SetPosition({0, 0, 0});
        // Uneven on purpose of the check below: the starts lie within half the scale, 2 / 2 = 1,
        // on y and z, while the scaled collider reaches two units there.
        grass->transform()->SetLocalScale({1, 2, 2});
        silk = grass->AddComponent<SilkEffect>();
        silk->silkObject = thread->GetComponent<engine::LineRenderer>();
        silk->silkCount = 3;
        Start();
    }
};

TEST(SilkEffect, TheHeroDrawsThreadsThatFollowItUntilItLeaves) {
    SilkPatch p;
    p.walker->SetLayer(SilkEffect::kHeroLayer);
    p.In();
    EXPECT_TRUE(p.silk->playerIn);
    ASSERT_EQ(3u, p.silk->lines.size());
    EXPECT_EQ(3, p.Count("thread(Clone)"));
    // Still inside the box, so this is movement during a contact and not a new entry. One tick
    // later the free end of every thread must be at this exact position.
    p.walker->transform()->SetPosition({0.2f, 0.3f, 0});
    p.world.Tick(kStep);
    for (auto& line : p.silk->lines) {
        testsupport::VecNear{1e-4f}(Vec3(0.2f, 0.3f, 0.0f), line->GetPosition(1));
        const Vec3 start = line->GetPosition(0);
        EXPECT_FLOAT_EQ(0.0f, start.x);
        EXPECT_LE(std::abs(start.y), 1.0f);
        EXPECT_LE(std::abs(start.z), 1.0f);
    }
    p.Out();
    EXPECT_FALSE(p.silk->playerIn);
    // The list is emptied in the frame of the exit; the thread objects are counted one frame
    // later.
    EXPECT_TRUE(p.silk->silks.empty());
    p.world.Tick(kStep);
    EXPECT_EQ(0, p.Count("thread(Clone)"));
}

TEST(SilkEffect, OtherLayersLeaveItAloneAndASecondEntryLeavesNoThreadsBehind) {
    SilkPatch p;
    p.walker->SetLayer(0);
    p.In();
    EXPECT_FALSE(p.silk->playerIn);
    EXPECT_EQ(0, p.Count("thread(Clone)"));
    // The walker leaves before its layer changes, so the next In() is a fresh entry made on the
    // hero's layer.
    p.Out();

    p.walker->SetLayer(SilkEffect::kHeroLayer);
    p.In();
    // A second collider on the hero's layer enters while the first is still inside. The total must
    // stay at one set of three threads, not six.
    GameObject* second = p.world.CreateGameObject("mount");
    second->SetLayer(SilkEffect::kHeroLayer);
    second->AddComponent<engine::SphereCollider>();
    second->transform()->SetPosition({-0.5f, 0, 0});
    p.world.Tick(kStep);
    p.world.Tick(kStep);
    EXPECT_EQ(3, p.Count("thread(Clone)"));
}

}  // namespace
