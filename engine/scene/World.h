#pragma once
// The world: owner of every scene object, the scene list and the frame
// driver. One world is current at a time (the newest one alive), so static
// lookups such as GameObject::Find reach its objects. Main thread only.
//
// Order of one frame, World::Tick(dt):
//   1.  clocks advance;
//   1a. the main-thread queue drains, URL fetches deliver their completions,
//       poll hooks run, the script tick hook runs;
//   2.  fixed steps of fixedDeltaTime: FixedUpdate, then the fixed-step hooks
//       (trigger dispatch) per step;
//   3.  pending Start calls;
//   4.  Update;
//   5.  due named delayed calls (Invoke / InvokeRepeating);
//   6.  tasks waiting for a frame, seconds, a condition or a completion;
//   7.  the shared tween manager steps, then the tween hooks;
//   8.  LateUpdate;
//   9.  canvas-update hooks (layout, then graphics);
//   10. every enabled camera renders, by depth (Camera::RenderAll), then
//       the render hooks;
//   11. end-of-frame tasks;
//   12. deferred destruction; input edges (key/button down and up) end;
//       then a scene load requested during the frame.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Task.h"

namespace engine {

class Component;
class GameBehaviour;
class GameObject;
class Object;
class Transform;

using HookId = std::uint64_t;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    void Tick(float dt);
    bool ticking() const { return ticking_; }
    // The editor's gizmo pass (engine/gizmo/Gizmos.h); does nothing outside
    // the editor and is never part of Tick.
    void DrawGizmos();

    // ---- Objects ----
    GameObject* CreateGameObject(std::string name = "GameObject");
    // With a given transform (the UI creates objects with a RectTransform).
    GameObject* CreateGameObject(std::string name, std::unique_ptr<Transform> transform);
    // Deep copy of the tree with one clone per component. Without a parent
    // the copy is a root of the active scene at the original's world pose;
    // with a parent it keeps the original's local pose under it.
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    void Destroy(Object* object, float delay = 0.0f);
    void DestroyImmediate(Object* object);
    // Visits every object of every scene (loaded scenes in order, then the
    // objects that survive loads), pre-order; `f` returns false to stop.
    bool VisitObjects(const std::function<bool(GameObject*)>& f, bool includeInactive) const;

    // ---- Scenes ----
    using SceneBuilder = std::function<void(Scene&)>;
    using SceneLoaded = std::function<void(Scene&, SceneLoadMode)>;
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Single mode first unloads every loaded scene, keeping the roots that
    // survive scene loads. Called during a frame, the load happens at the end
    // of that frame; otherwise at once. False for an unregistered name.
    bool LoadScene(std::string_view name, SceneLoadMode mode = SceneLoadMode::Single);
    bool UnloadScene(std::string_view name);
    Scene* activeScene() const { return active_; }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(std::string_view name) const;
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    HookId AddSceneLoaded(SceneLoaded callback);

    // ---- Hooks filled by other facilities ----
    void SetScriptTickHook(std::function<void(float)> hook) { scriptTick_ = std::move(hook); }
    HookId AddPollHook(std::function<void()> hook);          // 1a, every frame
    HookId AddFixedStepHook(std::function<void()> hook);     // 2, after each step's FixedUpdate
    HookId AddTweenHook(std::function<void(float)> hook);    // 7, with the scaled dt
    HookId AddCanvasUpdateHook(std::function<void()> hook);  // 9
    HookId AddRenderHook(std::function<void()> hook);        // 10
    void RemoveHook(HookId id);

    // ---- Per-world state of other facilities (the UI's update queues) ----
    // One T per world, built from the world on first use and dropped with
    // it, after its objects are gone.
    template <class T>
    T& Service();

    // ---- Application broadcasts (every active and enabled game component) ----
    void ApplicationPause(bool paused);
    void ApplicationFocus(bool focused);
    void ApplicationQuit();
    // A renderer's visible flag changed: the became-visible or -invisible
    // call to every created game component on its object.
    void RendererVisibilityChanged(GameObject* go, bool visible);

    // ---- Clocks (read through Time) ----
    struct Clock {
        double time = 0;                   // Scaled time.
        float deltaTime = 0;               // Scaled frame time.
        double unscaledTime = 0;           // Unscaled time.
        float unscaledDeltaTime = 0;       // Unscaled frame time.
        double fixedTime = 0;              // Fixed-step clock.
        float fixedDeltaTime = 0.02f;      // Fixed step.
        float timeScale = 1;               // Scale of game time.
        int frameCount = 0;                // Frames ticked.
        double levelLoadTime = 0;          // `time` when the active scene loaded.
        bool inFixedStep = false;          // Inside step 2.
        std::function<double()> realtime;  // Real-time source in seconds.
        double realtimeOrigin = 0;         // Its value at world creation.
    };
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    double Realtime() const;

    // ---- Internal: used by components and tasks ----
    void OnBehaviourEnabledChanged(GameBehaviour* behaviour);
    TaskHandle StartTask(GameBehaviour* owner, Task task, const std::shared_ptr<TaskState>& parent = nullptr);
    void StopTask(const std::shared_ptr<TaskState>& state);
    void StopTasksOf(GameBehaviour* owner);
    void ScheduleInvoke(GameBehaviour* target, std::string name, float delay, float rate, bool repeating);
    void CancelInvokes(const GameBehaviour* target, std::string_view name, bool allNames);
    bool HasInvoke(const GameBehaviour* target, std::string_view name, bool anyName) const;
    void AddEndOfFrameWaiter(std::shared_ptr<TaskState> state) { endOfFrame_.push_back(std::move(state)); }
    // Adds the component (Awake and OnEnable when the object is active). A
    // failing Awake is logged, or with `throwAwake` the component is removed
    // again and the failure thrown on.
    void AttachComponent(GameObject* go, std::unique_ptr<Component> component, bool throwAwake = false);
    void RemoveComponentNow(Component* component);
    void SetObjectActive(GameObject* go, bool active);
    // The mirrored objects (GameObject::SetMirrored) that changed since the
    // last call, each once; the list starts over.
    std::vector<Ref<GameObject>> TakeChangedMirrored();
    void ListChangedMirrored(GameObject* go);
    void Reparent(Transform* child, Transform* parent);
    void DestroyObjectNow(GameObject* go);
    // Puts `fresh` in place of the object's transform: same parent, place
    // among the siblings, children and local pose; the old transform is
    // destroyed. Returns the new one.
    Transform* ReplaceTransform(GameObject* go, std::unique_ptr<Transform> fresh);

    // ---- The hierarchy's generation ----
    // One counter for every world, raised by each change that can alter what
    // lies above an object: a parent link set, a component added or removed,
    // an object destroyed, a transform replaced. A cache of "the nearest X
    // above this object" keeps the generation it was made at and looks
    // again once the counter moved. It starts at 1, so 0 means never made.
    static std::uint64_t hierarchyGeneration() { return hierarchyGeneration_.load(std::memory_order_relaxed); }
    static void RaiseHierarchyGeneration() { hierarchyGeneration_.fetch_add(1, std::memory_order_relaxed); }

private:
    inline static std::atomic<std::uint64_t> hierarchyGeneration_{1};  // See hierarchyGeneration.

    struct DispatchList {
        std::vector<GameBehaviour*> items;  // Receivers in registration order; null = removed.
        std::size_t holes = 0;              // Null entries awaiting compaction.
    };
    struct Invocation {
        Ref<GameBehaviour> target;  // Receiver; the call ends when it is destroyed.
        std::string name;           // Message name.
        double due;                 // Scaled time of the next call.
        float rate;                 // Repeat interval.
        bool repeating;             // InvokeRepeating.
        bool cancelled;             // Removed at the next step.
    };
    using VoidHook = std::shared_ptr<std::function<void()>>;
    using FloatHook = std::shared_ptr<std::function<void(float)>>;
    struct Hooks {
        std::vector<std::pair<HookId, VoidHook>> poll, fixedStep, canvas, render;  // Null = removed.
        std::vector<std::pair<HookId, FloatHook>> tween;                           // Null = removed.
    };
    struct PendingSceneOp {
        std::string name;    // Scene name.
        SceneLoadMode mode;  // Load mode.
        bool unload;         // Unload instead of load.
    };

    void RunPendingStarts();
    template <class Call>
    void Dispatch(int list, Call call);
    void AddToLists(GameBehaviour* b);
    template <class Fn>
    void RunHooks(std::vector<std::pair<HookId, std::shared_ptr<Fn>>>& hooks, bool compactAfter = true);
    void RunInvokes();
    void RunTasks();
    void RunEndOfFrame();
    void RunDeferredDestroys();
    void ResumeTask(const std::shared_ptr<TaskState>& state);
    void FinishTask(const std::shared_ptr<TaskState>& state, bool natural);
    void Compact(DispatchList& list, int slot);
    void Register(GameBehaviour* b);
    void Unregister(GameBehaviour* b);
    void EnableBehaviour(GameBehaviour* b);
    void DisableBehaviour(GameBehaviour* b);
    void RefreshActive(GameObject* go);
    void ActivateComponents(GameObject* go);
    void DeactivateComponents(GameObject* go);
    void SetSceneOfTree(GameObject* go, Scene* scene);
    void RemoveRoot(Transform* t);
    void AddRoot(Transform* t, Scene* scene);
    GameObject* CloneAndPlace(const GameObject* original, Transform* parent);
    GameObject* CloneTree(const GameObject* original, CloneMap& map, std::vector<GameObject*>& made);
    void UnloadSceneNow(Scene* scene, bool keepSurvivors);
    bool UnloadSceneByName(std::string_view name);
    bool LoadSceneNow(const std::string& name, SceneLoadMode mode);
    void Broadcast(const std::function<void(GameBehaviour*)>& call);
    template <class Fn>
    void Guarded(const char* what, Fn&& fn);

    Clock clock_;                                                // Clocks.
    std::vector<std::unique_ptr<GameObject>> objects_;           // Every live object (ownership).
    std::vector<std::unique_ptr<Scene>> scenes_;                 // Loaded scenes in load order.
    std::unique_ptr<Scene> persistent_;                          // Objects that survived a scene load.
    Scene* active_ = nullptr;                                    // Active scene.
    int nextSceneHandle_ = 1;                                    // Handle of the next scene.
    std::map<std::string, SceneBuilder, std::less<>> builders_;  // Registered scene builders.
    std::vector<std::pair<HookId, SceneLoaded>> sceneLoaded_;    // Scene-loaded callbacks.
    std::vector<PendingSceneOp> pendingScenes_;                  // Loads/unloads requested in a frame.
    std::vector<std::unique_ptr<Scene>> unloaded_;  // Kept so stale Scene pointers stay readable.
    std::vector<std::size_t> dueScratch_;           // Reused by the delayed-call step.

    DispatchList lists_[3];                                      // FixedUpdate, Update, LateUpdate receivers.
    std::vector<Ref<GameBehaviour>> pendingStart_;               // Enabled but not yet started.
    std::vector<Invocation> invokes_;                            // Named delayed calls.
    std::vector<std::shared_ptr<TaskState>> tasks_;              // Running tasks.
    std::vector<std::shared_ptr<TaskState>> endOfFrame_;         // Tasks waiting for the end of the frame.
    std::vector<std::shared_ptr<TaskState>> endOfFrameRunning_;  // The batch being resumed.
    std::vector<Ref<Object>> pendingDestroy_;                    // Destroy requests of this frame.
    std::vector<std::pair<double, Ref<Object>>> timedDestroy_;   // Destroy(obj, delay) requests.
    std::vector<Ref<GameObject>> changedMirrored_;  // Mirrored objects changed since the last take.

    std::vector<std::pair<const void*, std::shared_ptr<void>>> services_;  // Service<T>() by type key.
    std::function<void(float)> scriptTick_;                                // Script runtime tick (1a).
    Hooks hooks_;                                                          // Hook lists by step.
    HookId nextHook_ = 1;                                                  // Id of the next hook.
    bool ticking_ = false;                                                 // Inside Tick.
    bool tearingDown_ = false;                                             // In the destructor.
};

template <class T>
T& World::Service() {
    static const char key = 0;  // one address per T
    for (auto& [k, p] : services_)
        if (k == &key) return *static_cast<T*>(p.get());
    auto made = std::make_shared<T>(*this);
    T& out = *made;
    services_.emplace_back(&key, std::move(made));
    return out;
}

}  // namespace engine
