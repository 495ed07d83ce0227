// Frame-sliced tasks: the first step, every kind of wait, nesting, and every
// rule that stops a task.

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/tasks/Completion.h"

using namespace engine;

namespace {

// Owner for the coroutines under test. The onStart hook lets a test run its own code inside Start,
// with access to this component.
class Host : public GameBehaviour {
public:
    std::function<void(Host&)> onStart;
    void Start() override {
        // Calling an empty std::function throws, and most tests leave the hook unset.
        if (onStart) onStart(*this);
    }
};

// Sets a flag when the coroutine frame holding it is destroyed.
struct FrameGuard {
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

// Notes the frame number at each of its three steps, then finishes by itself.
Task Steps(std::vector<int>* frames) {
    frames->push_back(Time::frameCount());
    co_await NextFrame{};
    frames->push_back(Time::frameCount());
    co_await NextFrame{};
    frames->push_back(Time::frameCount());
}

// Never returns, so it ends just by being stopped. Steps count one for the start and one for each
// frame it is resumed.
Task Forever(int* steps, bool* destroyed) {
    // The guard is a local of the coroutine, so it comes to life with the first step; a task whose
    // body never ran leaves the flag alone.
    FrameGuard guard{destroyed};
    for (;;) {
        ++*steps;
        co_await NextFrame{};
    }
}

Host* MakeHost(const char* name = "Host") {
    return GameObject::Create(name)->AddComponent<Host>();
}

}  // namespace

TEST(Tasks, StartedInStartRunsItsFirstStepAtOnce) {
    World world;
    std::vector<int> frames;
    Host* host = MakeHost();
    // Setting the hook after AddComponent is early enough, because Start runs during the first
    // Tick.
    host->onStart = [&](Host& h) {
        h.StartCoroutine(Steps(&frames));
        EXPECT_EQ(frames, std::vector<int>{1});  // inside StartCoroutine, still in Start
    };
    // The fourth tick shows that a finished task adds nothing more.
    for (int i = 0; i < 4; ++i)
        world.Tick(0.01f);
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
}

TEST(Tasks, EachWaitResumesOnTheRightFrame) {
    struct Case {
        const char* name;
        float dt;                              // Frame time.
        float timeScale;                       // Scale for the run.
        std::function<Task(int*, int*)> body;  // (resumedAt, counter) -> task
        // 0 is not a real frame number here but selects the end-of-frame branch in the loop below.
        int expectedFrame;                     // Frame in which the task resumes.
    };
    // Static storage lets the case lambdas name the source without capturing it, while the poll
    // hook completes the same object.
    static CompletionSource<int> source;
    source = CompletionSource<int>();
    const Case cases[] = {
        {"next frame", 0.1f, 1.0f,
         [](int* at, int*) -> Task {
             co_await NextFrame{};
             *at = Time::frameCount();
         },
         1},
        {"1 scaled second at 0.1 s frames: the tenth frame reaches it", 0.1f, 1.0f,
         [](int* at, int*) -> Task {
             co_await Seconds{1.0f};
             *at = Time::frameCount();
         },
         10},
        {"0.25 scaled seconds: first frame whose elapsed time is at least 0.25", 0.1f, 1.0f,
         [](int* at, int*) -> Task {
             // Elapsed time is 0.1, 0.2, 0.3: the third frame is the first to reach 0.25, and the
             // wait is not cut short at 0.2.
             co_await Seconds{0.25f};
             *at = Time::frameCount();
         },
         3},
        {"scaled seconds follow timeScale", 0.1f, 0.5f,
         [](int* at, int*) -> Task {
             // Each frame adds 0.1 * 0.5 = 0.05 scaled seconds, and 1 / 0.05 = 20 frames.
             co_await Seconds{1.0f};
             *at = Time::frameCount();
         },
         20},
        {"zero seconds still waits for the next frame", 0.1f, 1.0f,
         [](int* at, int*) -> Task {
             co_await Seconds{0.0f};
             *at = Time::frameCount();
         },
         1},
        {"real seconds ignore timeScale (fake clock: 0.25 s a frame)", 0.1f, 0.0f,
         [](int* at, int*) -> Task {
             // With timeScale 0 scaled time stands still, so just the fake clock can end this
             // wait: 4 * 0.25 = 1 second.
             co_await RealSeconds{1.0f};
             *at = Time::frameCount();
         },
         4},
        {"until a predicate (counter raised once a frame by a poll hook)", 0.1f, 1.0f,
         [](int* at, int* counter) -> Task {
             // The hook raises the counter to 3 in frame 3, and the expected resume in that same
             // frame needs poll hooks to run before the predicate is tested.
             co_await Until{[counter] { return *counter >= 3; }};
             *at = Time::frameCount();
         },
         3},
        {"a completion finished in frame 5 resumes the task in frame 5", 0.1f, 1.0f,
         [](int* at, int*) -> Task {
             // A wrong value leaves -1, so the frame check also proves that 42 was handed through
             // the await.
             int value = co_await source.GetCompletion();
             *at = value == 42 ? Time::frameCount() : -1;
         },
         5},
        {"end of frame: this frame, after canvas and render", 0.1f, 1.0f,
         [](int* at, int* counter) -> Task {
             co_await EndOfFrame{};
             *at = *counter == 100 ? Time::frameCount() : -1;  // render hook ran before
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A source that already holds a result lets a wait continue at once, so one completed in
        // frame 5 of an earlier case must not be reused.
        source = CompletionSource<int>();
        World world;
        double fakeClock = 0.0;
        // The poll hook moves this clock by 0.25 a frame whatever dt and timeScale are, which
        // keeps real and scaled time apart.
        Time::SetRealtimeClock([&] { return fakeClock; });
        Time::SetTimeScale(c.timeScale);
        // -1 means "not resumed yet", both for the loop condition and for the early-resume check.
        int counter = 0, at = -1;
        world.AddPollHook([&] {
            ++counter;
            fakeClock += 0.25;
            if (Time::frameCount() == 5) source.SetResult(42);
        });
        Host* host = MakeHost();
        if (c.expectedFrame == 0) {
            // Started before frame 1: resumes in frame 1, after the render hook.
            world.AddRenderHook([&] { counter = 100; });
            host->StartCoroutine(c.body(&at, &counter));
            world.Tick(c.dt);
            EXPECT_EQ(at, 1);
            continue;
        }
        host->StartCoroutine(c.body(&at, &counter));
        // Two spare frames let a late resume show up with its actual frame number; the loop ends
        // as soon as the task has resumed.
        for (int frame = 1; frame <= c.expectedFrame + 2 && at < 0; ++frame) {
            world.Tick(c.dt);
            if (frame < c.expectedFrame) {
                EXPECT_EQ(at, -1) << "resumed early at frame " << frame;
            }
        }
        EXPECT_EQ(at, c.expectedFrame);
    }
}

TEST(Tasks, CompletionHandles) {
    World world;
    CompletionSource<std::string> fetch;  // stands in for a later file read or fetch
    Completion<std::string> done = fetch.GetCompletion();
    EXPECT_FALSE(done.IsDone());
    // Reading a value before there is one throws instead of giving an empty string.
    EXPECT_THROW(done.Value(), std::logic_error);
    fetch.SetResult("first");
    fetch.SetResult("second");  // ignored
    EXPECT_EQ(done.Value(), "first");

    // A done completion continues without waiting; a void one works alike.
    std::string got;
    CompletionSource<> signal;
    bool signalled = false;
    Host* host = MakeHost();
    // The lambda object dies at the end of this statement while its coroutine may live on. It
    // therefore captures nothing and takes its state as parameters, which are kept in the
    // coroutine frame.
    host->StartCoroutine(
        [](Completion<std::string> c, std::string* out) -> Task { *out = co_await c; }(done, &got));
    // No Tick has run yet: awaiting a finished completion goes straight on inside StartCoroutine.
    EXPECT_EQ(got, "first");
    host->StartCoroutine([](Completion<> c, bool* out) -> Task {
        co_await c;
        *out = true;
    }(signal.GetCompletion(), &signalled));
    // A tick without a result leaves the task waiting; after SetResult the next tick resumes it.
    world.Tick(0.01f);
    EXPECT_FALSE(signalled);
    signal.SetResult();
    world.Tick(0.01f);
    EXPECT_TRUE(signalled);
}

TEST(Tasks, AwaitingASubTaskContinuesWhenItFinishes) {
    World world;
    std::vector<std::string> log;
    auto child = [](std::vector<std::string>* log) -> Task {
        log->push_back("child " + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        co_await NextFrame{};
        log->push_back("child done " + std::to_string(Time::frameCount()));
    };
    // Finishes without suspending, which covers a subtask that is already over when its parent
    // would begin to wait.
    auto quick = [](std::vector<std::string>* log) -> Task {
        log->push_back("quick");
        co_return;
    };
    Host* host = MakeHost();
    // Calling child and quick builds their tasks without running them; each body starts when the
    // parent awaits it. That is why "quick" comes after "parent 2" although both tasks were made
    // before the parent started.
    host->StartCoroutine([](std::vector<std::string>* log, Task a, Task b) -> Task {
        co_await std::move(a);
        log->push_back("parent " + std::to_string(Time::frameCount()));
        co_await std::move(b);
        log->push_back("parent end");
    }(&log, child(&log), quick(&log)));
    for (int i = 0; i < 3; ++i)
        world.Tick(0.01f);
    // The child starts in frame 0, before any Tick, and its two waits end in frames 1 and 2. The
    // parent goes on in the frame in which the child finishes, and the rest needs no further
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"child 0", "child done 2", "parent 2", "quick", "parent end"}));
}

TEST(Tasks, StopRules) {
    struct Case {
        const char* name;
        std::function<void(Host*, const TaskHandle&)> stop;  // between frames 1 and 2
        // 1 for Object::Destroy, whose object lives until the end of frame 2 and so gets one more
        // step; the other ways stop the task at once.
        int stepsAfterStop;  // steps the task still takes (deferred destruction lets frame 2 run)
    };
    const Case cases[] = {
        {"component disabled", [](Host* h, const TaskHandle&) { h->SetEnabled(false); }, 0},
        {"object deactivated", [](Host* h, const TaskHandle&) { h->gameObject()->SetActive(false); }, 0},
        {"parent deactivated",
         [](Host* h, const TaskHandle&) { h->transform()->parent()->gameObject()->SetActive(false); }, 0},
        {"object destroyed now",
         [](Host* h, const TaskHandle&) { Object::DestroyImmediate(h->gameObject()); }, 0},
        {"object destroyed at the end of the frame",
         [](Host* h, const TaskHandle&) { Object::Destroy(h->gameObject()); }, 1},
        {"component removed", [](Host* h, const TaskHandle&) { h->gameObject()->RemoveComponent(h); }, 0},
        {"StopCoroutine by handle", [](Host* h, const TaskHandle& t) { h->StopCoroutine(t); }, 0},
        {"StopAllCoroutines", [](Host* h, const TaskHandle&) { h->StopAllCoroutines(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // The parent gives the "parent deactivated" case something above the host to switch off.
        GameObject* parent = GameObject::Create("Parent");
        Host* host = MakeHost();
        host->transform()->SetParent(parent->transform());
        int steps = 0;
        bool destroyed = false;
        TaskHandle handle = host->StartCoroutine(Forever(&steps, &destroyed));
        world.Tick(0.01f);
        // One step ran in StartCoroutine and one in the tick. The counts below build on this 2, so
        // a different number ends the test.
        ASSERT_EQ(steps, 2);
        c.stop(host, handle);
        // A task that survived the stop would reach 5 steps in these three ticks.
        for (int i = 0; i < 3; ++i)
            world.Tick(0.01f);
        // Some cases have destroyed the host by now, so the checks use local variables and the
        // handle, which can still be asked after its owner is gone.
        EXPECT_EQ(steps, 2 + c.stepsAfterStop);
        EXPECT_TRUE(destroyed) << "the coroutine frame was not released";
        EXPECT_TRUE(handle.IsDone());
    }
}

TEST(Tasks, ReEnablingDoesNotResumeAStoppedTask) {
    World world;
    Host* host = MakeHost();
    int steps = 0;
    bool destroyed = false;
    host->StartCoroutine(Forever(&steps, &destroyed));
    host->SetEnabled(false);
    host->SetEnabled(true);
    world.Tick(0.01f);
    // The one step is that of StartCoroutine; disabling ended the task for good, and enabling the
    // host again brings nothing back.
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(destroyed);
}

TEST(Tasks, ATaskCanStopItselfAndDestroyItsOwnObject) {
    World world;
    Host* host = MakeHost();
    bool destroyed = false;
    int after = 0;
    host->StartCoroutine([](Host* h, bool* destroyed, int* after) -> Task {
        FrameGuard guard{destroyed};
        co_await NextFrame{};
        h->StopAllCoroutines();  // takes effect when the task next suspends
        ++*after;
        // The owner goes away while its own coroutine is still running, so the frame has to stay
        // alive up to the next suspension.
        Object::DestroyImmediate(h->gameObject());
        // The stop lands here. Were the task resumed once more, after would become 2.
        co_await NextFrame{};
        ++*after;
    }(host, &destroyed, &after));
    world.Tick(0.01f);
    world.Tick(0.01f);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(GameObject::Find("Host"), nullptr);
}

TEST(Tasks, RefusedOnInactiveOwnerAndFailuresAreLogged) {
    World world;
    Host* host = MakeHost();
    host->SetEnabled(false);
    LogCapture capture;
    int steps = 0;
    bool destroyed = false;
    // The body never starts: the caller gets an empty handle, which tests false, and a single
    // error is logged.
    TaskHandle none = host->StartCoroutine(Forever(&steps, &destroyed));
    EXPECT_FALSE(none);
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(destroyed);  // never ran a step (the frame is still released)
    EXPECT_EQ(capture.Texts(LogType::Error).size(), 1u);

    host->SetEnabled(true);
    TaskHandle failing = host->StartCoroutine([]() -> Task {
        co_await NextFrame{};
        // The exception ends the task and is logged; it does not escape through Tick, so one
        // failing task cannot break the frame loop.
        throw std::runtime_error("bad step");
    }());
    world.Tick(0.01f);
    EXPECT_TRUE(failing.IsDone());
    EXPECT_EQ(capture.Texts(LogType::Exception), std::vector<std::string>{"task failed: bad step"});
}
