// The order of the steps within one frame of World::Tick, and the main-thread
// queue drained at its start.

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

// Points at the running test's list. Note dereferences it unchecked, so it must be set before a
// hook or component method can run.
Lines* order = nullptr;
void Note(const std::string& s) {
    order->push_back(s);
}

class Steps : public GameBehaviour {
public:
    // Binds the text "Later" to the method, which is what lets Invoke reach it by name.
    Steps() { RegisterMessage("Later", &Steps::Later); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void Later() { Note("named delayed call"); }
};

class Fresh : public GameBehaviour {
public:
    void Start() override { Note("Start"); }
};

class Victim : public GameBehaviour {
public:
    void OnDestroy() override { Note("deferred destruction"); }
};

// Started between two frames, it resumes within the next Tick, after Update and the due delayed
// calls but before the tween hooks.
Task WaitFrame() {
    co_await NextFrame{};
    Note("task");
}

Task WaitEnd() {
    co_await EndOfFrame{};
    Note("end-of-frame task");
}

}  // namespace

TEST(FrameOrder, OneFrameRunsEveryStepInOrder) {
    Lines lines;
    order = &lines;
    World world;
    world.AddPollHook([] { Note("poll"); });
    world.SetScriptTickHook([](float) { Note("script tick"); });
    world.AddFixedStepHook([] { Note("fixed-step hook"); });
    world.AddTweenHook([](float) { Note("tween"); });
    world.AddCanvasUpdateHook([] { Note("canvas update"); });
    world.AddRenderHook([] { Note("render"); });
    GameObject* go = GameObject::Create("A");
    auto* steps = go->AddComponent<Steps>();
    // A warm-up frame that gets Steps started; without it the measured frame would lack its
    // FixedUpdate entry, since fixed steps precede Start.
    world.Tick(0.02f);

    // Everything from here to the Post is set up between the frames, so that each step has
    // something to do in the second one. The order of these statements differs from the expected
    // order, which therefore comes from Tick.
    go->AddComponent<Fresh>();
    GameObject::Create("V")->AddComponent<Victim>();
    Object::Destroy(GameObject::Find("V"));
    steps->Invoke("Later", 0.0f);
    steps->StartCoroutine(WaitFrame());
    steps->StartCoroutine(WaitEnd());
    MainThreadQueue::Instance().Post([] {
        // Two frames of 0.02 make 0.04, and the bound of 0.039 leaves room for rounding. Were the
        // queue drained before the clocks advance, it would still see frame 1 and time 0.02.
        Note(Time::frameCount() == 2 && Time::time() > 0.039f ? "queue after clocks" : "queue before clocks");
    });
    lines.clear();
    world.Tick(0.02f);

    EXPECT_EQ(lines, (Lines{"queue after clocks", "poll", "script tick", "FixedUpdate", "fixed-step hook",
                            "Start", "Update", "named delayed call", "task", "tween", "LateUpdate",
                            "canvas update", "render", "end-of-frame task", "deferred destruction"}));
    // The World is still alive here and is torn down after this line, so no teardown callback of a
    // surviving component may call Note. Victim, whose OnDestroy does, is already gone.
    order = nullptr;
}

TEST(FrameOrder, FixedStepsFollowScaledTime) {
    World world;
    int steps = 0;
    world.AddFixedStepHook([&] {
        ++steps;
        EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);  // fixed-step clock inside the step
    });
    world.Tick(0.05f);  // 2 steps, 0.01 carried over
    EXPECT_EQ(steps, 2);
    world.Tick(0.01f);  // reaches 0.06
    EXPECT_EQ(steps, 3);
    // A scale of zero stops scaled time: the next frame of 1.0 adds no fixed step and fixedTime
    // stays at 3 x 0.02 = 0.06. Unscaled time still sums to 0.05 + 0.01 + 1.0 = 1.06, and the
    // frame is counted.
    Time::SetTimeScale(0.0f);
    world.Tick(1.0f);
    EXPECT_EQ(steps, 3);
    EXPECT_FLOAT_EQ(Time::fixedTime(), 0.06f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.06f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    EXPECT_EQ(Time::frameCount(), 3);
}

TEST(FrameOrder, ClocksAndSettings) {
    World world;
    double fake = 10.0;
    // The clock reads the variable by reference, so setting it to 12.5 after the Tick shows up at
    // once, without another frame.
    Time::SetRealtimeClock([&] { return fake; });
    Time::SetTimeScale(2.0f);
    // Scaled time advances by 0.1 x 2 = 0.2, while the length of a fixed step stays 0.02.
    world.Tick(0.1f);
    fake = 12.5;
    EXPECT_FLOAT_EQ(Time::time(), 0.2f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.2f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 12.5f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    Time::SetTimeScale(-1.0f);      // refused
    Time::SetFixedDeltaTime(0.0f);  // refused
    EXPECT_FLOAT_EQ(Time::timeScale(), 2.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(FrameSettings::targetFrameRate, -1);
    FrameSettings::targetFrameRate = 30;
    FrameSettings::sleepTimeout = -1;
    EXPECT_EQ(FrameSettings::targetFrameRate, 30);
    // These settings are static and outlive the World, so they are put back by hand; the check
    // above expects -1 when the test begins.
    FrameSettings::targetFrameRate = -1;
    FrameSettings::sleepTimeout = -2;
}

TEST(FrameOrder, HooksCanRemoveThemselvesWhileRunning) {
    World world;
    int a = 0, b = 0;
    HookId idA = 0;
    // The id is captured by reference because it is assigned after AddRenderHook returns, and the
    // hook first runs in a later Tick. Removing itself must not make the frame skip the hook after
    // it, hence b reaches 2.
    idA = world.AddRenderHook([&] {
        ++a;
        world.RemoveHook(idA);
    });
    world.AddRenderHook([&] { ++b; });
    world.Tick(0.01f);
    world.Tick(0.01f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST(MainThreadQueue, WorkFromOtherThreadsRunsAtTheNextFrameInPostingOrder) {
    World world;
    // The queue is shared by the whole process, so leftovers of another test would spoil the count
    // of 400.
    MainThreadQueue::Instance().Clear();
    std::vector<int> seen[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &seen] {
            // The workers only post; the closures that fill the vectors run on the main thread
            // during Tick, so the vectors need no lock.
            for (int i = 0; i < 100; ++i)
                MainThreadQueue::Instance().Post([t, i, &seen] { seen[t].push_back(i); });
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(MainThreadQueue::Instance().Count(), 400u);
    world.Tick(0.01f);
    for (auto& s : seen) {
        ASSERT_EQ(s.size(), 100u);
        // How the four threads interleave is not fixed, so the order is checked per thread: each
        // list must hold 0 to 99 in ascending order.
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    }
    // Work posted while draining waits for the next frame.
    int runs = 0;
    MainThreadQueue::Instance().Post([&] {
        ++runs;
        MainThreadQueue::Instance().Post([&] { ++runs; });
    });
    world.Tick(0.01f);
    EXPECT_EQ(runs, 1);
    world.Tick(0.01f);
    EXPECT_EQ(runs, 2);
}
