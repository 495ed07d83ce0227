/*
 * Builds a root and a child object whose components write their lifecycle calls to the log.
 * RegisterSampleScene hands the world a callback that creates both objects; LifecycleLogger sits
 * on each of them, while TaskRunner sits on the root alone, so its task runs once beside the
 * lifecycle lines.
 */
#include "app/SampleScene.h"

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/tasks/Task.h"

namespace app {

namespace {

using engine::Log;

// Logs every lifecycle call of its object, and the first few updates.
class LifecycleLogger : public engine::GameBehaviour {
public:
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override {
        // The counter rises before the test, so updates 1 and 2 are logged and later ones only
        // counted, which keeps a long run's log short.
        if (++updates_ <= 2) Say(fmt::format("Update (frame {})", engine::Time::frameCount()));
    }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
    void OnApplicationQuit() override { Say("OnApplicationQuit"); }

private:
    void Say(const std::string& what) { Log::Info(fmt::format("sample: {} {}", gameObject()->name(), what)); }
    int updates_ = 0;  // Updates seen so far.
};

// Runs a frame-sliced task: waits a frame, then a tenth of a second.
class TaskRunner : public engine::GameBehaviour {
public:
    void Start() override { StartCoroutine(Run()); }

private:
    engine::Task Run() {
        Log::Info("sample: task started");
        // Each co_await suspends the task instead of blocking the thread, so frames go on during
        // both waits.
        co_await engine::NextFrame{};
        Log::Info(fmt::format("sample: task resumed on frame {}", engine::Time::frameCount()));
        co_await engine::Seconds{0.1f};
        Log::Info(fmt::format("sample: task finished at {:.2f} s", engine::Time::time()));
    }
};

}  // namespace

void RegisterSampleScene(engine::World& world) {
    // The callback holds world by reference, so the world must still exist whenever it runs.
    world.RegisterScene("Sample", [&world](engine::Scene&) {
        engine::GameObject* root = world.CreateGameObject("SampleRoot");
        root->AddComponent<LifecycleLogger>();
        root->AddComponent<TaskRunner>();
        engine::GameObject* child = world.CreateGameObject("SampleChild");
        child->transform()->SetParent(root->transform(), false);
        child->AddComponent<LifecycleLogger>();
    });
}

}  // namespace app
