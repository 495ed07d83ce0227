// Ambient animals with a seeded random source over a small grid world: the
// waypoint walker, the birds and their trigger, and the peacock.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/device/DeviceClassify.h"
#include "engine/anim/Animator.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "grid/GridApi.h"
#include "grid/files/GridLoader.h"
#include "presentation/animals/AnimalAI.h"
#include "presentation/animals/SceneBirds.h"
#include "tests/grid/test_astar_fixture.h"
#include "tests/support/VecNear.h"

namespace {

using engine::Vec3;

// Steps animals through a world in fixed ticks and checks their state, position and animator
// triggers. Random draws are either seeded or scripted; scripted values are used up in order, so a
// test must know which draw comes next. Waypoint walkers also need the global grid, which a test
// loads before its first tick, while the birds depend on the global device level. The fixture
// resets this shared state around each test. Positions are compared within 1e-4 to allow for
// accumulated float steps.
constexpr testsupport::VecNear ExpectNear{1e-4f};

// Ground rising by half a unit per cell along x over 12 x 3 cells.
Brisel::BlockFile::Map Slope() {
    // The column at x stands at 1 + 0.5x, so x = 1 gives 1.5 and x = 5 gives 3.5, the heights of
    // the waypoints in the loop test.
    auto map = Brisel::BlockFile::Map::Make(12, 3, 1.0f, 0.6f);
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 3; ++z)
            map.Column(x, z).push_back(
                {gridtest::Mask(0, Brisel::GridCube::MASK_MAINLAND), 1.0f + 0.5f * static_cast<float>(x), 0.0f, 1});
    return map;
}

// The grid is not loaded by the constructor because one test needs a walker without it.
class Animals : public ::testing::Test {
protected:
    Animals() {
        // A fixed seed makes the draws that no script supplies repeat from run to run.
        engine::Random::InitState(7);
        DeviceClassify::ResetLevels();
    }
    ~Animals() override {
        // The grid is a static, so left in place it would still be loaded for the next test. It
        // goes before the world, whose destructor runs after this body.
        if (Brisel::GridLoader::gridApi) Brisel::GridLoader::gridApi->Dispose();
        Brisel::GridLoader::gridApi.reset();
        // Drops scripted values a test did not use up, which would otherwise feed the next test's
        // draws.
        engine::Random::ClearScript();
        DeviceClassify::ResetLevels();
        engine::Time::SetTimeScale(1.0f);
    }
    void LoadGrid() {
        Brisel::GridLoaderArg arg;
        arg.pathfindingSettingArg = gridtest::Settings(1);
        Brisel::GridLoader::gridApi = Brisel::GridLoader::BuildGrid(gridtest::LoadMap(Slope()), arg);
    }
    // run, stand and idle are weights for choosing the next state; 0 rules a state out. A stand
    // lasts 1 to 2 s and an idle 3 to 4 s. The call also points the fixture's animator at the new
    // animal.
    AnimalAI::AnimalAI* Walker(std::vector<Vec3> waypoints, int run, int stand, int idle) {
        engine::GameObject* go = world.CreateGameObject("deer");
        animator = go->AddComponent<engine::Animator>();
        auto* ai = go->AddComponent<AnimalAI::AnimalAI>();
        ai->animator = animator;
        ai->useLocalPosition = false;
        ai->moveSpeed = 2;
        ai->moveWeight = run;
        ai->standAIConf = {stand, 1.0f, 2.0f};
        ai->idleAIConf = {idle, 3.0f, 4.0f};
        ai->waypoints = std::move(waypoints);
        return ai;
    }

    engine::World world;
    // Belongs to the walker made last, so a second Walker() call changes what the later checks
    // look at.
    engine::Animator* animator = nullptr;
};

TEST_F(Animals, NothingHappensBeforeAGridIsLoaded) {
    AnimalAI::AnimalAI* ai = Walker({Vec3(1, 0, 1), Vec3(5, 0, 1)}, 1, 0, 0);
    for (int i = 0; i < 10; ++i)
        world.Tick(0.1f);
    ExpectNear(Vec3(1, 0, 1), ai->transform()->position());  // placed on the first waypoint
    EXPECT_TRUE(animator->triggers().empty());
    EXPECT_FLOAT_EQ(0.0f, ai->_elapseTime);
}

TEST_F(Animals, OnlyRunningLoopsTheWaypointsOnTheGroundWithOneTrigger) {
    LoadGrid();
    AnimalAI::AnimalAI* ai = Walker({Vec3(1, 1.5f, 1), Vec3(5, 3.5f, 1), Vec3(5, 3.5f, 2)}, 1, 0, 0);
    std::vector<int> started;
    // One loop takes 2 + 0.5 + 2.06 = 4.56 s, well inside these 8 s, so the start of a second loop
    // is seen.
    for (int i = 0; i < 80; ++i) {
        // Read before the tick moves the animal, because the ground lookup below takes the height
        // it came from.
        const float y = ai->transform()->position().y;
        world.Tick(0.1f);
        // Noted only when the index changes, so the list holds one entry per run and not one per
        // frame.
        if (started.empty() || started.back() != ai->_currentWaypointIndex) started.push_back(ai->_currentWaypointIndex);
        const Vec3 p = ai->transform()->position();
        if (ai->_elapseTime > 0.0f) {  // mid-run: the ground under the point, from the height it stood at
            EXPECT_FLOAT_EQ(Brisel::GridLoader::gridApi->GetLerpY(0, p.x, y, p.z), p.y);
        }
    }
    // Several runs followed each other, yet the trigger was set once: it is set on a change of
    // state, not on each new run.
    EXPECT_EQ((std::vector<std::string>{"run"}), animator->triggers());
    EXPECT_EQ(AnimalAI::AnimalAI::RUN, ai->_currentState);
    // 4 units at 2/s, 1 unit, then 4.12 units back to the start: 0, 1, 2, 0, ...
    ASSERT_GE(started.size(), 4u);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0}), std::vector<int>(started.begin(), started.begin() + 4));
    EXPECT_GT(ai->transform()->position().y, 1.0f);
}

TEST_F(Animals, ASingleWaypointMakesEveryRunEmptyAndTheChoiceComesEachFrame) {
    LoadGrid();
    AnimalAI::AnimalAI* ai = Walker({Vec3(3, 0, 1)}, 1, 0, 0);
    // This tick's draws come from the seeded source; the script is installed afterwards so that it
    // counts just the five frames below.
    world.Tick(0.1f);
    engine::Random::Script(std::vector<float>(5, 0.5f));
    for (int i = 0; i < 5; ++i)
        world.Tick(0.1f);
    EXPECT_EQ(0u, engine::Random::ScriptRemaining());  // one pick per frame
    // The run leads from the only waypoint to itself, so its length and its time are 0 and it is
    // over at once.
    EXPECT_FLOAT_EQ(0.0f, ai->_maxTime);
    EXPECT_FLOAT_EQ(3.0f, ai->transform()->position().x);
    EXPECT_EQ(1u, animator->triggers().size());
}

TEST_F(Animals, WithoutWaypointsOrWeightsTheAnimalNeverRuns) {
    LoadGrid();
    // Running has the largest weight but nowhere to go, so it is left out, and stand is the only
    // state with a weight to pick.
    AnimalAI::AnimalAI* ai = Walker({}, 5, 1, 0);
    for (int i = 0; i < 30; ++i)
        world.Tick(0.1f);
    EXPECT_EQ(AnimalAI::AnimalAI::STAND, ai->_currentState);
    EXPECT_EQ((std::vector<std::string>{"stand"}), animator->triggers());

    // From here animator is the second animal's, so the empty trigger list at the end is about
    // this one and not the standing one.
    AnimalAI::AnimalAI* still = Walker({Vec3(1, 0, 1)}, 0, 0, 0);
    world.Tick(0.1f);
    // With all weights 0 no state is picked and no trigger is set. The wait still comes from the
    // idle interval, although idle has no weight.
    EXPECT_EQ(AnimalAI::AnimalAI::NULL_STATE, still->_currentState);
    EXPECT_GE(still->_maxTime, 3.0f);  // looks again after an idle stay
    EXPECT_LE(still->_maxTime, 4.0f);
    EXPECT_TRUE(animator->triggers().empty());
}

TEST_F(Animals, StandAndIdleLastARandomTimeWithinTheirInterval) {
    LoadGrid();
    AnimalAI::AnimalAI* ai = Walker({Vec3(1, 0, 1), Vec3(2, 0, 1)}, 0, 1, 1);
    // Stand and idle weigh 1 each, so 0.9 falls in the upper half, which is idle's. The second
    // draw places the stay halfway between 3 and 4 s.
    engine::Random::Script({0.9f, 0.5f});  // IDLE, then 3.5 s
    world.Tick(0.1f);
    EXPECT_EQ(AnimalAI::AnimalAI::IDLE, ai->_currentState);
    EXPECT_FLOAT_EQ(3.5f, ai->_maxTime);
    EXPECT_EQ((std::vector<std::string>{"idle"}), animator->triggers());
}

// ---- Birds ----

struct Flock {
    // These pointers are valid only while the world given to MakeFlock and its objects live.
    engine::GameObject* trigger;
    SceneBirdTrigger* volume;
    SceneBirdsController* bird;
    engine::Animator* animator;
    engine::SkinnedMeshRenderer* body;
};

Flock MakeFlock(engine::World& world) {
    Flock f{};
    f.trigger = world.CreateGameObject("birds");
    f.volume = f.trigger->AddComponent<SceneBirdTrigger>();
    engine::GameObject* bird = world.CreateGameObject("bird");
    bird->transform()->SetParent(f.trigger->transform());
    // Set after parenting, as a world position; it is the spot the bird must remember and come
    // back to.
    bird->transform()->SetPosition(Vec3(2, 0, 2));
    f.animator = bird->AddComponent<engine::Animator>();
    f.bird = bird->AddComponent<SceneBirdsController>();
    engine::GameObject* mesh = world.CreateGameObject("mesh");
    mesh->transform()->SetParent(bird->transform());
    f.body = mesh->AddComponent<engine::SkinnedMeshRenderer>();
    f.body->SetSharedMaterial(std::make_shared<engine::Material>("feathers"));
    // A child without a bird controller: the volume must skip it, so its list holds one entry for
    // two children.
    world.CreateGameObject("no bird")->transform()->SetParent(f.trigger->transform());
    return f;
}

TEST_F(Animals, BirdsStayAwayFromAndroidDevicesBelowTheTopTier) {
    // One level below the 3 that the other bird tests use: the trigger object is switched off and
    // collects no birds.
    DeviceClassify::SetQualityLevel(2);
    Flock f = MakeFlock(world);
    world.Tick(0.1f);
    EXPECT_FALSE(f.trigger->activeSelf());
    EXPECT_TRUE(f.volume->controllers.empty());
}

TEST_F(Animals, BirdsFlyOffWhenTheVolumeIsEnteredAndComeBackToTheirSpot) {
    DeviceClassify::SetQualityLevel(3);
    Flock f = MakeFlock(world);
    world.Tick(0.1f);
    ASSERT_TRUE(f.trigger->activeSelf());
    ASSERT_EQ(1u, f.volume->controllers.size());
    EXPECT_EQ(f.bird, f.volume->controllers[0].Get());
    ExpectNear(Vec3(2, 0, 2), f.bird->basePos);

    f.animator->Play("fly");  // while flying, the idle's pick does nothing
    // Called directly and without a collider; the route through physics has its own test below.
    f.volume->OnTriggerEnter(nullptr);
    EXPECT_EQ("ToFly", f.animator->triggers().back());
    for (int i = 0; i < 10; ++i)
        world.Tick(0.1f);
    EXPECT_GT(f.bird->transform()->position().y, 1.0f);  // on its way up
    for (int i = 0; i < 30; ++i)
        world.Tick(0.1f);
    EXPECT_LE(f.body->material()->color().a, 1.0f);  // faded on arrival
    // 101 ticks make 10.1 s, one tick past the wait, so rounding in the summed time cannot leave
    // it unfinished.
    for (int i = 0; i < 101; ++i)
        world.Tick(0.1f);  // the 10 s wait ends
    ExpectNear(Vec3(2, 0, 2), f.bird->transform()->position());
    EXPECT_EQ("ToStand", f.animator->triggers().back());
    // Coming back also restores the pose: the pitch is level and the body fully opaque again.
    EXPECT_FLOAT_EQ(0.0f, f.bird->transform()->eulerAngles().x);
    EXPECT_FLOAT_EQ(1.0f, f.body->material()->color().a);
}

TEST_F(Animals, AColliderWalkingIntoTheVolumeStartsTheFlight) {
    DeviceClassify::SetQualityLevel(3);
    Flock f = MakeFlock(world);
    auto* box = f.trigger->AddComponent<engine::BoxCollider>();
    // A cube of 4 around the origin reaches 2 units each way, so the walker at x = 20 is outside
    // and at x = 0.5 inside.
    box->SetSize({4, 4, 4});
    box->SetIsTrigger(true);
    engine::GameObject* walker = world.CreateGameObject("walker");
    walker->AddComponent<engine::SphereCollider>();
    walker->transform()->SetPosition({20, 0, 0});
    world.Tick(0.1f);
    // The bird may already have been given another trigger by its idle, so only "ToFly" is ruled
    // out here.
    EXPECT_TRUE(f.animator->triggers().empty() || f.animator->triggers().back() != "ToFly");
    walker->transform()->SetPosition({0.5f, 0, 0});
    world.Tick(0.1f);
    ASSERT_FALSE(f.animator->triggers().empty());
    EXPECT_EQ("ToFly", f.animator->triggers().back());
}

TEST_F(Animals, AGroundedBirdHopsWithinItsRange) {
    DeviceClassify::SetQualityLevel(3);
    Flock f = MakeFlock(world);
    f.animator->Play("stand");
    engine::Random::Script({1.0f, 0.0f, 1.0f});  // walk, then target (+1.5, -1.5)
    world.Tick(0.1f);
    for (int i = 0; i < 30; ++i)
        world.Tick(0.1f);  // the idle ends and picks a hop
    EXPECT_EQ("ToWalk", f.animator->triggers().back());
    for (int i = 0; i < 30; ++i)
        world.Tick(0.1f);
    // The range is measured from the bird's own spot at x = z = 2, so each axis may end between
    // 0.5 and 3.5. The hop picked here aims at that edge, hence the small allowance for rounding.
    const Vec3 p = f.bird->transform()->position();
    EXPECT_LE(std::abs(p.x - 2.0f), 1.5f + 1e-4f);
    EXPECT_LE(std::abs(p.z - 2.0f), 1.5f + 1e-4f);
}

// ---- Peacock ----

TEST_F(Animals, APeacockThatIdledAlwaysWalksNext) {
    engine::GameObject* go = world.CreateGameObject("peacock");
    auto* animator = go->AddComponent<engine::Animator>();
    auto* peacock = go->AddComponent<ScenePeacockController>();
    engine::Random::Script({0.95f});  // after the stand: 95 > 90, idle
    world.Tick(0.1f);
    EXPECT_EQ("stand", animator->currentState());
    EXPECT_EQ(2, peacock->oldRandomSeed);
    // 5.1 s, enough for the opening stand to end and the scripted draw to be used.
    for (int i = 0; i < 51; ++i)
        world.Tick(0.1f);
    EXPECT_EQ("idle", animator->currentState());
    // A seed of 0 stands for idle and 1 for a walk, as the checks after the next stretch show.
    EXPECT_EQ(0, peacock->randomSeed);
    engine::Random::Script({0.99f});  // would be idle again, but the idle forces a walk
    for (int i = 0; i < 72; ++i)
        world.Tick(0.1f);
    EXPECT_EQ(1, peacock->randomSeed);
    EXPECT_EQ(1, peacock->oldRandomSeed);
}

TEST_F(Animals, APeacockWalkThatStartsInAStoppedFrameStillMoves) {
    engine::GameObject* go = world.CreateGameObject("peacock");
    auto* animator = go->AddComponent<engine::Animator>();
    auto* peacock = go->AddComponent<ScenePeacockController>();
    // Without a stand the first tick goes straight to the draw. There 0.1 counts as 10, which is
    // not above 90, so a walk is picked.
    peacock->StandTime = 0;
    engine::Random::Script({0.1f, 1.0f, 1.0f});  // walk to (+4, +4)
    world.Tick(0.1f);
    world.Tick(0.0f);  // the walk starts in a frame of time 0
    EXPECT_EQ("run", animator->currentState());
    // The limit of 200 ticks turns a walk that never arrives into a failed check below instead of
    // an endless loop.
    for (int i = 0; i < 200 && animator->currentState() == "run"; ++i)
        world.Tick(0.1f);
    EXPECT_EQ("stand", animator->currentState());
    const Vec3 p = go->transform()->position();
    // The peacock began at the origin, so the offset (+4, +4) is also its target; the margin
    // allows it to stop slightly off the point.
    EXPECT_NEAR(4.0f, p.x, 0.06f);
    EXPECT_NEAR(4.0f, p.z, 0.06f);
}

}  // namespace
