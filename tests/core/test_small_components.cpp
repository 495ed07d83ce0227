// The small scene components (trail clearing, frame rate, surviving scene
// loads, rotation resets) and the mixer helpers over the animation graph.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/scene/PlayableHelper.h"
#include "core/scene/SmallComponents.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

using engine::GameObject;
using engine::Vec3;
using PH = Utils::PlayableHelper;

namespace {

// Tracks the running clear count, so each step is checked by how far it moves the number.
TEST(SmallComponents, TrailIsClearedAtStartAndOnEveryDisable) {
    engine::World world;
    GameObject* go = world.CreateGameObject("sword");
    auto* trail = go->AddComponent<engine::TrailRenderer>();
    auto* clear = go->AddComponent<Utils::TrailClear>();
    // Adding the component does not clear by itself; the first clear waits for Start in the next
    // tick.
    EXPECT_EQ(0, trail->clearCount());
    world.Tick(0.02f);  // Start
    EXPECT_EQ(1, trail->clearCount());
    // Disabling clears at once, without a tick.
    clear->SetEnabled(false);
    EXPECT_EQ(2, trail->clearCount());
    clear->SetEnabled(true);
    // Deactivating the object counts as a disable too. The pair of calls, enabling and then
    // deactivating, adds one clear in total.
    go->SetActive(false);
    EXPECT_EQ(3, trail->clearCount());

    // Without a trail nothing happens.
    GameObject* bare = world.CreateGameObject("bare");
    // The component is allowed on an object without a trail renderer: its reference stays empty,
    // and Start, a direct Clear and a disable must all cope with that.
    auto* noTrail = bare->AddComponent<Utils::TrailClear>();
    world.Tick(0.02f);
    noTrail->Clear();
    noTrail->SetEnabled(false);
    EXPECT_FALSE(noTrail->trail);
}

TEST(SmallComponents, FrameRateAndSceneSurvival) {
    // The target frame rate is a static setting that outlives the world, so it is saved here and
    // put back at the end.
    const int before = engine::FrameSettings::targetFrameRate;
    engine::World world;
    world.RegisterScene("a", [](engine::Scene&) {});
    world.RegisterScene("b", [](engine::Scene&) {});
    // A first scene has to be loaded before the objects are made, so that loading "b" has
    // something to replace.
    world.LoadScene("a");
    GameObject* keeper = world.CreateGameObject("keeper");
    keeper->AddComponent<KeepOnSceneLoad>();
    auto* fps = keeper->AddComponent<SetFps>();
    EXPECT_EQ(30, fps->fps);
    // Changed before the first tick, because the tick is when the component copies its value to
    // the engine setting.
    fps->fps = 45;
    GameObject* other = world.CreateGameObject("other");
    // The raw pointers would dangle after the scene change. A Ref turns false when its object is
    // destroyed, so it can be tested safely afterwards.
    engine::Ref<GameObject> otherRef(other), keeperRef(keeper);

    world.Tick(0.02f);
    EXPECT_EQ(45, engine::FrameSettings::targetFrameRate);
    world.LoadScene("b");
    // Two objects made the same way differ in the survival component alone: the one that has it
    // lives on, the other goes with the old scene.
    EXPECT_TRUE(keeperRef);
    EXPECT_FALSE(otherRef);
    engine::FrameSettings::targetFrameRate = before;
}

TEST(SmallComponents, RotationResetsAndRememberedPosition) {
    engine::World world;
    GameObject* host = world.CreateGameObject("host");
    auto* rot = host->AddComponent<SetRotation>();
    GameObject* a = world.CreateGameObject("a");
    GameObject* b = world.CreateGameObject("b");
    GameObject* stay = world.CreateGameObject("stay");
    // Both objects start away from the identity rotation, so the reset below has a visible effect
    // on each.
    a->transform()->SetRotation(engine::Euler(10, 20, 30));
    b->transform()->SetRotation(engine::Euler(0, 90, 0));
    stay->transform()->SetPosition(Vec3(1, 2, 3));
    // The list and the single target serve different calls: SetTargetRotation resets everything in
    // the list, while SetTargetRotationOnComplete turns only Target. Here "a" is in both.
    rot->TargetList = {a->transform(), b->transform()};
    rot->Target = a->transform();
    rot->TargetRotation = Vec3(0, 45, 0);
    rot->TargetStay = stay->transform();

    // Must exist before the tick, since the position is logged during Start.
    engine::LogCapture log;
    world.Tick(0.02f);  // Start remembers and logs the position
    EXPECT_EQ(Vec3(1, 2, 3), rot->OriginalPos);
    EXPECT_EQ(std::vector<std::string>{engine::ToString(Vec3(1, 2, 3))}, log.Texts(engine::LogType::Log));

    rot->SetTargetRotation();
    // The quaternion with w = 1 is the identity, so both listed transforms have lost their earlier
    // rotation.
    EXPECT_TRUE(engine::NearlyEqual(engine::Quat(1, 0, 0, 0), a->transform()->rotation()));
    EXPECT_TRUE(engine::NearlyEqual(engine::Quat(1, 0, 0, 0), b->transform()->rotation()));
    rot->SetTargetRotationOnComplete();
    // Read back through a conversion to Euler angles, hence the small tolerance around 45.
    EXPECT_NEAR(45.0f, a->transform()->eulerAngles().y, 1e-3f);
    // Moving the object after Start must not change the remembered position, so the call below
    // brings it back to (1, 2, 3).
    stay->transform()->SetPosition(Vec3(9, 9, 9));
    rot->SetTargetPosition();
    EXPECT_EQ(Vec3(1, 2, 3), stay->transform()->position());

    // Destroyed targets are skipped.
    engine::Object::DestroyImmediate(a);
    // Target and TargetStay now refer to destroyed objects, and the list holds one destroyed and
    // one live entry. There is nothing to compare afterwards; the three calls must simply return
    // without touching what is gone.
    engine::Object::DestroyImmediate(stay);
    rot->SetTargetRotation();
    rot->SetTargetRotationOnComplete();
    rot->SetTargetPosition();
}

// Follows one graph from connecting inputs through weights and times to destroying the mixer.
// Occupied or missing ports are reported by a false result, while a playable of the wrong kind, a
// bad input index or a dead mixer throws std::invalid_argument.
TEST(PlayableHelperTest, MixerInputsConnectWeighAndTime) {
    auto graph = engine::PlayableGraph::Create("g");
    auto mixer = graph.CreateAnimationMixer(2);
    auto controller =
        graph.CreateAnimatorController(std::make_shared<engine::RuntimeAnimatorController>("c"));
    auto clip = graph.CreateAnimationClip("run");
    auto clip2 = graph.CreateAnimationClip("walk");

    EXPECT_EQ(2, PH::GetInputCount4AnimationMixer(mixer));
    // Input 0 takes the controller and input 1 the clip, so the two-input mixer is full from here
    // on.
    EXPECT_TRUE(PH::ConnectAnimatorController2AnimationMixer(graph, controller, 0, mixer, 0));
    EXPECT_TRUE(PH::ConnectAnimationClip2AnimationMixer(graph, clip, 0, mixer, 1));
    struct Refused {
        const char* what;
        engine::Playable source;
        int sourcePort;
        int destinationPort;
    };
    // The mixer has inputs 0 and 1. clip2 is still unconnected, so in the first three rows the
    // input port is what gets refused. An empty playable as source counts as a failed connection,
    // not as a wrong kind.
    for (const Refused& r : std::vector<Refused>{{"input in use", clip2, 0, 1},
                                                 {"no such input", clip2, 0, 2},
                                                 {"negative input", clip2, 0, -1},
                                                 {"no such output", clip2, 1, 0},
                                                 {"output in use", clip, 0, 0},
                                                 {"invalid source", engine::Playable(), 0, 0}}) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(
            PH::ConnectAnimationClip2AnimationMixer(graph, r.source, r.sourcePort, mixer, r.destinationPort));
    }
    // A controller handed to the clip function throws, even though it is a valid playable.
    EXPECT_THROW(PH::ConnectAnimationClip2AnimationMixer(graph, controller, 0, mixer, 0),
                 std::invalid_argument);
    // Here the destination is a clip instead of a mixer, which is refused in the same way.
    EXPECT_THROW(PH::ConnectAnimatorController2AnimationMixer(graph, controller, 0, clip, 0),
                 std::invalid_argument);

    PH::SetInputWeight4AnimationMixer(mixer, 0, 0.25f);
    PH::SetInputWeight4AnimationMixer(mixer, 1, 0.75f);
    EXPECT_FLOAT_EQ(0.25f, PH::GetInputWeight4AnimationMixer(mixer, 0));
    EXPECT_FLOAT_EQ(0.75f, PH::GetInputWeight4AnimationMixer(mixer, 1));
    // Valid indexes end at 1 for two inputs.
    EXPECT_THROW(PH::GetInputWeight4AnimationMixer(mixer, 2), std::invalid_argument);

    // The time is set on whatever feeds the input, here the clip; the mixer's own clock stays at
    // zero.
    PH::SetInputTime4AnimationMixer(mixer, 1, 1.5);
    EXPECT_DOUBLE_EQ(1.5, clip.GetTime());
    EXPECT_DOUBLE_EQ(0.0, mixer.GetTime());

    engine::World world;
    auto* animator = world.CreateGameObject("hero")->AddComponent<engine::Animator>();
    auto output = graph.CreateAnimationOutput("out", animator);
    PH::SetSourcePlayable4AnimationMixer(output, mixer);
    EXPECT_EQ(mixer, output.GetSourcePlayable());
    EXPECT_EQ(animator, output.target());

    // Destroying the mixer invalidates the handle held here and empties the output that used it as
    // a source. The clips survive, and their outputs become free again.
    PH::DestroyPlayable4AnimationMixer(graph, mixer);
    EXPECT_FALSE(mixer.IsValid());
    EXPECT_FALSE(output.GetSourcePlayable().IsValid());
    EXPECT_THROW(PH::GetInputCount4AnimationMixer(mixer), std::invalid_argument);
    // The freed inputs can feed a new mixer.
    auto mixer2 = graph.CreateAnimationMixer(1);
    // This would be refused as an output in use if the old connection had outlived its mixer.
    EXPECT_TRUE(PH::ConnectAnimationClip2AnimationMixer(graph, clip, 0, mixer2, 0));
    PH::SetInputTime4AnimationMixer(mixer2, 0, 2.0);
    EXPECT_DOUBLE_EQ(2.0, clip.GetTime());
    auto empty = graph.CreateAnimationMixer(1);
    // The index is valid, but no playable is connected there to receive the time, so the call
    // throws instead of ignoring it.
    EXPECT_THROW(PH::SetInputTime4AnimationMixer(empty, 0, 1.0), std::invalid_argument);  // nothing connected
}

}  // namespace
