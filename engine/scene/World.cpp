/*
 * Owns the scenes, objects, hooks, tasks and delayed calls of a running game and drives them one
 * frame at a time. Tick advances the clocks, runs fixed steps, starts, updates, invokes, tasks,
 * tweens, late updates and rendering, then frees what was marked for destruction and applies
 * queued scene changes. Game callbacks may create, disable or destroy objects at nearly any point,
 * so loops work on Ref handles, snapshots or fixed counts, and running lists are cleared in place
 * and compacted later. Guarded turns an exception from game code into a log entry so that the
 * frame goes on.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/app/Input.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"
#include "engine/net/UrlFetch.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// Live worlds, oldest first; the newest is current. Worlds may end in any
// order, so the stack is searched rather than popped.
std::vector<World*>& Worlds() {
    static std::vector<World*> worlds;
    return worlds;
}
// Follows the last entry of Worlds() whenever a world begins or ends; null when there is none.
World* current = nullptr;

// Floating-point slack for "elapsed reached N": ten frames of 0.1 s reach 1 s.
constexpr double kTimeSlack = 1e-6;

void LogFailure(const char* what, const char* detail) {
    Log::Exception(std::string(what) + ": " + detail);
}

// A component that may be gone (a handle read after a call) as a game behaviour.
GameBehaviour* AsGameBehaviour(Component* c) {
    return c ? c->asGameBehaviour() : nullptr;
}

}  // namespace

// Runs `fn` and logs whatever it throws under `what`, so one failing callback doesn't end the
// frame or leave flags such as ticking_ set.
template <class Fn>
void World::Guarded(const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        LogFailure(what, e.what());
    } catch (...) {
        LogFailure(what, "unknown exception");
    }
}

World::World() {
    Worlds().push_back(this);
    current = this;
    auto start = std::chrono::steady_clock::now();
    // The captured start makes real time count from the construction of this world.
    clock_.realtime = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The persistent scene stays out of scenes_, so it isn't found by name, counted as a loaded
    // scene or removed by a single-mode load.
    persistent_ = std::make_unique<Scene>("Persistent", 0);
    scenes_.push_back(std::make_unique<Scene>("Untitled", nextSceneHandle_++));
    active_ = scenes_.back().get();
}

World::~World() {
    tearingDown_ = true;
    ticking_ = false;
    while (!scenes_.empty())
        UnloadSceneNow(scenes_.front().get(), false);
    UnloadSceneNow(persistent_.get(), false);
    // Indexed against the live size, so tasks appended while others are being finished are
    // finished too.
    for (std::size_t i = 0; i < tasks_.size(); ++i)
        FinishTask(tasks_[i], false);
    // Objects created while tearing down (by OnDestroy code) go without calls.
    while (!objects_.empty()) {
        GameObject* go = objects_.back().get();
        go->destroying_ = true;
        for (auto& c : go->components_)
            c->MarkDestroyed();
        go->MarkDestroyed();
        objects_.pop_back();
    }
    auto& worlds = Worlds();
    worlds.erase(std::find(worlds.begin(), worlds.end(), this));
    current = worlds.empty() ? nullptr : worlds.back();
}

World* World::Current() {
    return current;
}

double World::Realtime() const {
    return clock_.realtime ? clock_.realtime() : 0.0;
}

// ---- Hooks ---------------------------------------------------------------

HookId World::AddPollHook(std::function<void()> hook) {
    hooks_.poll.emplace_back(nextHook_, std::make_shared<std::function<void()>>(std::move(hook)));
    // One counter serves all the hook lists and sceneLoaded_, so an id names a single entry and
    // RemoveHook needn't be told which list it is in.
    return nextHook_++;
}
HookId World::AddFixedStepHook(std::function<void()> hook) {
    hooks_.fixedStep.emplace_back(nextHook_, std::make_shared<std::function<void()>>(std::move(hook)));
    return nextHook_++;
}
HookId World::AddTweenHook(std::function<void(float)> hook) {
    hooks_.tween.emplace_back(nextHook_, std::make_shared<std::function<void(float)>>(std::move(hook)));
    return nextHook_++;
}
HookId World::AddCanvasUpdateHook(std::function<void()> hook) {
    hooks_.canvas.emplace_back(nextHook_, std::make_shared<std::function<void()>>(std::move(hook)));
    return nextHook_++;
}
HookId World::AddRenderHook(std::function<void()> hook) {
    hooks_.render.emplace_back(nextHook_, std::make_shared<std::function<void()>>(std::move(hook)));
    return nextHook_++;
}
HookId World::AddSceneLoaded(SceneLoaded callback) {
    sceneLoaded_.emplace_back(nextHook_, std::move(callback));
    return nextHook_++;
}

void World::RemoveHook(HookId id) {
    // Cleared, not erased: a hook may remove itself (or another) while the
    // list is running. Cleared entries are dropped after the list has run.
    auto clear = [id](auto& list) {
        for (auto& [hid, fn] : list)
            if (hid == id) fn.reset();
    };
    clear(hooks_.poll);
    clear(hooks_.fixedStep);
    clear(hooks_.tween);
    clear(hooks_.canvas);
    clear(hooks_.render);
    for (auto& [hid, fn] : sceneLoaded_)
        if (hid == id) fn = nullptr;
}

template <class Fn>
void World::RunHooks(std::vector<std::pair<HookId, std::shared_ptr<Fn>>>& hooks, bool compactAfter) {
    // The count is fixed first, so hooks added during the run wait for the next one.
    std::size_t n = hooks.size();
    bool holes = false;
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<Fn> fn = hooks[i].second;  // keeps the callable alive if it removes itself
        if (!fn) {
            holes = true;
            continue;
        }
        if constexpr (std::is_same_v<Fn, std::function<void(float)>>)
            Guarded("tween step", [&] { (*fn)(clock_.deltaTime); });
        else
            Guarded("frame hook", [&] { (*fn)(); });
    }
    if (holes && compactAfter)
        hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [](auto& e) { return !e.second; }),
                    hooks.end());
}

// ---- Frame driver --------------------------------------------------------

void World::Tick(float dt) {
    // A nested call would advance clocks and lists that the outer frame is still using.
    if (ticking_) {
        Log::Error("World::Tick called from inside a frame; ignored");
        return;
    }
    ticking_ = true;
    // A negative or NaN step counts as zero, so time doesn't run backwards.
    if (!(dt >= 0.0f)) dt = 0.0f;

    // 1. clocks
    clock_.unscaledDeltaTime = dt;
    clock_.unscaledTime += dt;
    // At a timeScale of 0.5, a dt of 0.1 adds 0.1 to unscaledTime but 0.05 to time.
    clock_.deltaTime = dt * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    ++clock_.frameCount;

    // 1a. work from other threads, pollers, script runtime
    MainThreadQueue::Instance().Drain();
    Guarded("url fetch", [] { UrlFetch::PollAll(); });
    RunHooks(hooks_.poll);
    if (scriptTick_) Guarded("script tick", [&] { scriptTick_(clock_.deltaTime); });

    // 2. fixed steps
    clock_.inFixedStep = true;
    // With a step of 0.02 and fixedTime at 0, a time of 0.05 gives steps at 0.02 and 0.04; the
    // remaining 0.01 carries over. A short frame may have no step at all.
    while (clock_.fixedTime + clock_.fixedDeltaTime <= clock_.time + kTimeSlack) {
        clock_.fixedTime += clock_.fixedDeltaTime;
        Dispatch(0, [](GameBehaviour* b) { b->FixedUpdate(); });
        RunHooks(hooks_.fixedStep);
    }
    clock_.inFixedStep = false;

    // 3.-6.
    RunPendingStarts();
    // Comes after RunPendingStarts, so a behaviour gets its first Update in the frame of its
    // Start.
    Dispatch(1, [](GameBehaviour* b) { b->Update(); });
    RunInvokes();
    RunTasks();

    // 7.-10.
    TweenManager::Default().Step(clock_.deltaTime, clock_.unscaledDeltaTime);
    RunHooks(hooks_.tween);
    Dispatch(2, [](GameBehaviour* b) { b->LateUpdate(); });
    RunHooks(hooks_.canvas);
    Guarded("camera render", [] { Camera::RenderAll(); });
    RunHooks(hooks_.render);

    // 11.-12.
    RunEndOfFrame();
    // Comes late, so objects passed to Destroy during the frame stay usable until here.
    RunDeferredDestroys();
    Input::EndFrame();  // key and button edges last one frame

    // Falls before the queued operations run, so scene calls made by builders and callbacks take
    // effect at once instead of being queued again.
    ticking_ = false;
    auto ops = std::move(pendingScenes_);
    pendingScenes_.clear();
    for (auto& op : ops) {
        if (op.unload)
            UnloadSceneByName(op.name);
        else
            LoadSceneNow(op.name, op.mode);
    }
}

template <class Call>
void World::Dispatch(int list, Call call) {
    DispatchList& l = lists_[list];
    if (l.holes) Compact(l, list);
    // Receivers added during the loop wait for the next frame; removed ones
    // leave a null behind, so indexes stay valid.
    const std::size_t n = l.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        GameBehaviour* b = l.items[i];
        if (!b) continue;
        // The catch is per receiver, so one failure doesn't keep the others from running.
        try {
            call(b);
        } catch (const std::exception& e) {
            LogFailure(b->name().c_str(), e.what());
        } catch (...) {
            LogFailure(b->name().c_str(), "unknown exception");
        }
    }
}

// Closes the gaps in place and keeps the order. The slot stored in each survivor must move with
// it, because Unregister uses it as an index: {A, null, B} becomes {A, B}, and B's slot goes from
// 2 to 1.
void World::Compact(DispatchList& l, int slot) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < l.items.size(); ++i) {
        GameBehaviour* b = l.items[i];
        if (!b) continue;
        b->slots_[slot] = static_cast<int>(out);
        l.items[out++] = b;
    }
    l.items.resize(out);
    l.holes = 0;
}

// Gives live behaviours their one Start call. It repeats until the queue is empty, so a behaviour
// created inside a Start is started in the same frame.
void World::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Ref<GameBehaviour>> batch;
        batch.swap(pendingStart_);
        for (auto& ref : batch) {
            GameBehaviour* b = ref.Get();
            if (!b) continue;
            b->startQueued_ = false;
            if (b->started_ || !b->live_) continue;  // queued again when next enabled
            // Set before the call, so that disabling and enabling inside Start takes the started
            // path of Register and doesn't queue a second Start.
            b->started_ = true;
            Guarded("Start", [&] { b->Start(); });
            // Start may have destroyed or disabled the component, and then it must stay out of the
            // update lists.
            if (ref && b->live_) AddToLists(b);
        }
    }
}

void World::RunInvokes() {
    if (invokes_.empty()) return;
    dueScratch_.clear();
    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        Invocation& inv = invokes_[i];
        if (!inv.cancelled && !inv.target) inv.cancelled = true;
        if (!inv.cancelled && inv.due <= clock_.time + kTimeSlack) dueScratch_.push_back(i);
    }
    // A stable sort keeps list order between calls that are due at the same time.
    std::stable_sort(dueScratch_.begin(), dueScratch_.end(),
                     [this](std::size_t a, std::size_t b) { return invokes_[a].due < invokes_[b].due; });
    // Handlers may schedule more calls: they are appended, so the indexes hold.
    for (std::size_t i : dueScratch_) {
        if (invokes_[i].cancelled) continue;
        GameBehaviour* b = invokes_[i].target.Get();
        if (!b) {
            invokes_[i].cancelled = true;
            continue;
        }
        // The next time is counted from the due time, not from now, so the rhythm doesn't drift.
        // An entry runs once per frame: with rate 0.1 and a frame of 0.35 s, the calls left behind
        // follow one per later frame.
        if (invokes_[i].repeating)
            invokes_[i].due += invokes_[i].rate;
        else
            invokes_[i].cancelled = true;
        // Copied, because the handler may schedule calls and so move the entries of invokes_.
        std::string name = invokes_[i].name;
        // Checked before the call: the handler may destroy its own component.
        if (!b->HasMessage(name)) {
            Log::Warning("Invoke: '" + b->name() + "' has no handler named '" + name + "'");
            continue;
        }
        Guarded("Invoke", [&] { b->CallMessage(name); });
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& inv) { return inv.cancelled; }),
                   invokes_.end());
}

void World::ScheduleInvoke(GameBehaviour* target, std::string name, float delay, float rate, bool repeating) {
    // The negated test also refuses a NaN rate. With a rate of zero the entry would stay due in
    // each frame.
    if (repeating && !(rate > 0.00001f)) {
        Log::Error("InvokeRepeating: the repeat rate of '" + name + "' must be larger than 0.00001");
        return;
    }
    // A negative delay counts as zero, and even then the handler waits for RunInvokes instead of
    // running here.
    invokes_.push_back(Invocation{Ref<GameBehaviour>(target), std::move(name),
                                  clock_.time + std::max(0.0f, delay), rate, repeating, false});
}

void World::CancelInvokes(const GameBehaviour* target, std::string_view name, bool allNames) {
    // Entries are marked and not erased, because a handler may cancel calls while RunInvokes holds
    // indexes into the list.
    for (auto& inv : invokes_)
        if (inv.target.Get() == target && (allNames || inv.name == name)) inv.cancelled = true;
}

bool World::HasInvoke(const GameBehaviour* target, std::string_view name, bool anyName) const {
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.target.Get() == target && (anyName || inv.name == name)) return true;
    return false;
}

// ---- Tasks ---------------------------------------------------------------

TaskHandle World::StartTask(GameBehaviour* owner, Task task, const std::shared_ptr<TaskState>& parent) {
    // Takes the coroutine over from `task`; from here on FinishTask destroys its frame.
    auto h = task.Release();
    if (!h) return {};
    std::shared_ptr<TaskState> state = h.promise().state;
    state->coro = h;
    state->owner = owner;
    // This link is weak. The parent holds its child strongly, and a strong link back would keep
    // both alive.
    state->parent = parent;
    ++owner->taskCount_;
    // Listed before its first step, so StopTasksOf can find it if that step disables the owner.
    tasks_.push_back(state);
    ResumeTask(state);  // the first step runs at once
    return TaskHandle(state);
}

void World::ResumeTask(const std::shared_ptr<TaskState>& state) {
    if (state->done || state->running || !state->coro) return;
    // The old condition is dropped before resuming, so it can't wake the task again once it has
    // suspended anew.
    state->wait = TaskWait::None;
    state->ready = nullptr;
    // Blocks a nested resume and makes StopTask put off the destruction, since a coroutine frame
    // must not be destroyed while it is running.
    state->running = true;
    state->coro.resume();
    state->running = false;
    // A body that ran to its end lets an awaiting parent go on at once; a stopped one makes the
    // parent wait for RunTasks.
    if (state->coro.done())
        FinishTask(state, true);
    else if (state->stopRequested)
        FinishTask(state, false);
}

void World::FinishTask(const std::shared_ptr<TaskState>& state, bool natural) {
    if (state->done) return;
    // Set first, so a second call from destructors in the coroutine frame or through the child and
    // parent links returns at once.
    state->done = true;
    if (state->coro) {
        state->coro.destroy();
        state->coro = {};
    }
    // Already null if StopTask detached the owner, so the owner's count drops once per task.
    if (state->owner) {
        --state->owner->taskCount_;
        state->owner = nullptr;
    }
    state->ready = nullptr;
    // A task that ends while it still has a child takes that child down with it.
    if (auto child = std::move(state->child)) StopTask(child);
    if (auto parent = state->parent.lock()) {
        if (!parent->done && parent->wait == TaskWait::SubTask && parent->child == state) {
            parent->child.reset();
            if (natural && !parent->running) {
                ResumeTask(parent);  // continue the awaiting task in the same step
            } else {
                // After a stop, or while the parent is itself running, the parent gets a condition
                // that is already true. RunTasks then resumes it when it next reaches it, instead
                // of a resume from inside this call.
                parent->wait = TaskWait::Completion;
                parent->ready = [] { return true; };
            }
        }
    }
}

void World::StopTask(const std::shared_ptr<TaskState>& state) {
    if (!state || state->done) return;
    if (state->running) {
        // Stopping itself: the frame is destroyed once it suspends. Detach the
        // owner now, it may be gone by then.
        state->stopRequested = true;
        if (state->owner) {
            --state->owner->taskCount_;
            state->owner = nullptr;
        }
        return;
    }
    FinishTask(state, false);
}

void World::StopTasksOf(GameBehaviour* owner) {
    if (owner->taskCount_ == 0) return;
    // StopTask lowers taskCount_ by one for each task, so the search ends as soon as the owner's
    // last one is gone.
    for (std::size_t i = 0; i < tasks_.size() && owner->taskCount_ > 0; ++i) {
        std::shared_ptr<TaskState> st = tasks_[i];
        if (st->owner == owner) StopTask(st);
    }
}

void World::RunTasks() {
    // Tasks started during this pass lie beyond `n`; StartTask has already run their first step.
    const std::size_t n = tasks_.size();
    const int frame = clock_.frameCount;
    for (std::size_t i = 0; i < n; ++i) {
        // Held by value, because resuming a task may start others and reallocate tasks_.
        std::shared_ptr<TaskState> st = tasks_[i];
        if (st->done || st->running) continue;
        bool resume = false;
        switch (st->wait) {
            case TaskWait::NextFrame:
                resume = frame > st->frame;
                break;
            case TaskWait::Seconds:
                // The frame test makes even a wait of zero seconds last beyond the frame it
                // recorded.
                resume = frame > st->frame && clock_.time + kTimeSlack >= st->until;
                break;
            case TaskWait::RealSeconds:
                resume = frame > st->frame && Realtime() + kTimeSlack >= st->until;
                break;
            case TaskWait::Until:
            case TaskWait::Completion:
                // Until isn't tested in the frame it recorded; Completion has no such delay.
                if (st->wait == TaskWait::Until && frame <= st->frame) break;
                try {
                    resume = st->ready && st->ready();
                } catch (const std::exception& e) {
                    // The task is stopped, or the failing condition would be tested and logged
                    // again in each frame.
                    LogFailure("task condition", e.what());
                    StopTask(st);
                }
                break;
            // SubTask and EndOfFrame waits end elsewhere: in the child's FinishTask and in
            // RunEndOfFrame.
            default:
                break;
        }
        if (resume) ResumeTask(st);
    }
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](auto& st) { return st->done; }),
                 tasks_.end());
}

void World::RunEndOfFrame() {
    if (endOfFrame_.empty()) return;
    // Two buffers, swapped: tasks that wait again go to the next frame, and
    // no frame allocates once the buffers have grown.
    endOfFrameRunning_.swap(endOfFrame_);
    // A listed task may have been stopped since, or may be waiting for something else by now.
    for (auto& st : endOfFrameRunning_)
        if (!st->done && st->wait == TaskWait::EndOfFrame) ResumeTask(st);
    endOfFrameRunning_.clear();
}

// ---- Objects -------------------------------------------------------------

GameObject* World::CreateGameObject(std::string name) {
    return CreateGameObject(std::move(name), std::make_unique<Transform>());
}

GameObject* World::CreateGameObject(std::string name, std::unique_ptr<Transform> transform) {
    if (!transform) transform = std::make_unique<Transform>();
    std::unique_ptr<GameObject> go(new GameObject(this, std::move(name), std::move(transform)));
    GameObject* raw = go.get();
    // Mirrors the object's place in objects_, so DestroyObjectNow can remove it without a search.
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    Scene* scene = active_ ? active_ : persistent_.get();
    raw->scene_ = scene;
    AddRoot(raw->transform_, scene);
    // Comes last, because it may run hooks that expect the object to have its scene and place.
    RefreshActive(raw);
    return raw;
}

void World::AttachComponent(GameObject* go, std::unique_ptr<Component> component, bool throwAwake) {
    Component* raw = component.get();
    raw->gameObject_ = go;
    go->components_.push_back(std::move(component));
    ++go->componentVersion_;
    RaiseHierarchyGeneration();
    auto* b = raw->asGameBehaviour();
    // On an inactive object Awake is left to ActivateComponents, which looks at awoken_.
    if (!b || !go->activeInHierarchy_ || go->destroying_) return;
    Ref<GameBehaviour> ref(b);
    // Set before the call, so that switching the object off and on inside Awake doesn't wake the
    // component twice.
    b->awoken_ = true;
    if (throwAwake) {
        try {
            b->Awake();
        } catch (...) {
            // The half-made component goes again, without a destroy call:
            // it never finished waking.
            const std::exception_ptr failure = std::current_exception();
            if (ref) {
                // With awoken_ false, RemoveComponentNow makes no OnDestroy call.
                b->awoken_ = false;
                RemoveComponentNow(b);
            }
            std::rethrow_exception(failure);
        }
    } else {
        Guarded("Awake", [&] { b->Awake(); });
    }
    if (ref && b->enabled() && go->activeInHierarchy_) EnableBehaviour(b);
}

// Bit k of receivers_ asks for list k, which Tick dispatches as 0 FixedUpdate, 1 Update and 2
// LateUpdate; a value of 5 joins lists 0 and 2. A slot of 0 or more means already listed, so a
// repeated call adds no second entry.
void World::AddToLists(GameBehaviour* b) {
    for (int k = 0; k < 3; ++k) {
        if (!(b->receivers_ & (1 << k)) || b->slots_[k] >= 0) continue;
        b->slots_[k] = static_cast<int>(lists_[k].items.size());
        lists_[k].items.push_back(b);
    }
}

// A started behaviour joins the update lists now. Others wait in pendingStart_, so Update doesn't
// come before Start, and startQueued_ keeps them to one entry there.
void World::Register(GameBehaviour* b) {
    if (b->started_) {
        AddToLists(b);
    } else if (!b->startQueued_) {
        b->startQueued_ = true;
        pendingStart_.emplace_back(b);
    }
}

void World::Unregister(GameBehaviour* b) {
    for (int k = 0; k < 3; ++k) {
        int slot = b->slots_[k];
        if (slot < 0) continue;
        lists_[k].items[static_cast<std::size_t>(slot)] = nullptr;
        ++lists_[k].holes;
        b->slots_[k] = -1;
    }
}

void World::EnableBehaviour(GameBehaviour* b) {
    if (b->live_) return;
    // Set before OnEnable, so a disable from inside it still gets its OnDisable and a repeated
    // enable does nothing.
    b->live_ = true;
    Register(b);
    Guarded("OnEnable", [&] { b->OnEnable(); });
}

void World::DisableBehaviour(GameBehaviour* b) {
    if (!b->live_) return;
    b->live_ = false;
    Unregister(b);
    // Tasks end with the disable and don't come back on the next enable. Scheduled invokes are
    // left alone and go on firing.
    StopTasksOf(b);
    Guarded("OnDisable", [&] { b->OnDisable(); });
}

void World::OnBehaviourEnabledChanged(GameBehaviour* b) {
    GameObject* go = b->gameObject_;
    // The switch takes effect here for an awake behaviour on an active object. Otherwise
    // ActivateComponents reads it when the object becomes active.
    if (!go || go->destroying_ || !go->activeInHierarchy_ || !b->awoken_) return;
    if (b->enabled())
        EnableBehaviour(b);
    else
        DisableBehaviour(b);
}

void World::ListChangedMirrored(GameObject* go) {
    changedMirrored_.emplace_back(go);
}

// The swap empties the list in one step, so changes listed from now on belong to the next batch.
// Objects destroyed in the meantime stay in the result as empty handles.
std::vector<Ref<GameObject>> World::TakeChangedMirrored() {
    std::vector<Ref<GameObject>> out;
    out.swap(changedMirrored_);
    for (const Ref<GameObject>& ref : out)
        if (GameObject* go = ref.Get()) go->noted_ = false;
    return out;
}

void World::SetObjectActive(GameObject* go, bool) {
    if (go->destroying_) return;
    RefreshActive(go);
}

void World::RefreshActive(GameObject* root) {
    // First every flag, then the calls: code in OnEnable/OnDisable sees the
    // final state of the whole subtree.
    std::vector<Ref<GameObject>> changed;
    auto walk = [&](auto&& self, GameObject* go, bool parentActive) -> void {
        // Switching off a parent makes a child inactive here although the child's own activeSelf_
        // stays true.
        bool now = go->activeSelf_ && parentActive && !go->destroying_;
        if (now == go->activeInHierarchy_) return;  // nothing below changes either
        go->activeInHierarchy_ = now;
        go->NoteChanged();
        changed.emplace_back(go);
        for (Transform* c : go->transform_->children_)
            self(self, c->gameObject(), now);
    };
    Transform* parent = root->transform_->parent_;
    walk(walk, root, parent ? parent->gameObject()->activeInHierarchy_ : true);
    for (auto& ref : changed) {
        GameObject* go = ref.Get();
        if (!go) continue;
        // Read afresh, since a callback of an earlier object may have switched this one back.
        if (go->activeInHierarchy_)
            ActivateComponents(go);
        else
            DeactivateComponents(go);
    }
    // The walk lists the root first, so front() tells whether the root changed and whether it
    // outlived the callbacks.
    if (!changed.empty() && changed.front() && !tearingDown_) root->transform_->ActiveChanged();
}

void World::ActivateComponents(GameObject* go) {
    // Callbacks may add or remove components, so the loop runs over handles taken beforehand.
    // Added components are woken by AttachComponent itself.
    std::vector<Ref<Component>> snapshot;
    snapshot.reserve(go->components_.size());
    for (auto& c : go->components_)
        snapshot.emplace_back(c.get());
    for (auto& ref : snapshot) {
        if (!go->activeInHierarchy_) return;
        auto* b = AsGameBehaviour(ref.Get());
        if (!b) continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            Guarded("Awake", [&] { b->Awake(); });
            if (!ref) continue;
        }
        if (b->enabled() && go->activeInHierarchy_) EnableBehaviour(b);
    }
}

void World::DeactivateComponents(GameObject* go) {
    std::vector<Ref<Component>> snapshot;
    snapshot.reserve(go->components_.size());
    for (auto& c : go->components_)
        snapshot.emplace_back(c.get());
    for (auto& ref : snapshot) {
        // A callback switched the object on again; disabling the rest now would leave an active
        // object with dead behaviours.
        if (go->activeInHierarchy_) return;
        if (auto* b = AsGameBehaviour(ref.Get())) DisableBehaviour(b);
    }
}

void World::AddRoot(Transform* t, Scene* scene) {
    scene->roots_.push_back(t);
}

void World::RemoveRoot(Transform* t) {
    Scene* scene = t->gameObject()->scene_;
    if (!scene) return;
    auto& roots = scene->roots_;
    auto it = std::find(roots.begin(), roots.end(), t);
    if (it != roots.end()) roots.erase(it);
}

void World::SetSceneOfTree(GameObject* go, Scene* scene) {
    // The scene is stored in each object, so the whole tree is rewritten, inactive objects
    // included.
    go->VisitTree(
        [scene](GameObject* g) {
            g->scene_ = scene;
            return true;
        },
        true);
}

void World::Reparent(Transform* child, Transform* parent) {
    GameObject* go = child->gameObject();
    // A child takes its new parent's scene; a node that becomes a root stays in the scene it had.
    Scene* scene = parent ? parent->gameObject()->scene_ : go->scene_;
    // Removal comes before parent_ or scene_ changes, since these two tell which list holds the
    // child.
    if (child->parent_) {
        auto& siblings = child->parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), child));
    } else {
        RemoveRoot(child);
    }
    Transform* old = child->parent_;
    child->parent_ = parent;
    RaiseHierarchyGeneration();
    if (parent)
        parent->children_.push_back(child);
    else
        AddRoot(child, scene);
    if (scene != go->scene_) SetSceneOfTree(go, scene);
    // Runs once all links are final, because a parent with a different active state makes it call
    // game code that may look at the hierarchy.
    RefreshActive(go);
    if (old) old->ChildrenChanged();
    if (parent) parent->ChildrenChanged();
}

// Puts `fresh` in place of the object's transform and keeps the local pose, the parent, the place
// among the siblings and the children. The old transform is freed here, so pointers to it held
// elsewhere must be replaced by the returned one.
Transform* World::ReplaceTransform(GameObject* go, std::unique_ptr<Transform> fresh) {
    Transform* old = go->transform_;
    Transform* t = fresh.get();
    t->gameObject_ = go;
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    // Every pointer to the old transform is re-pointed: the parent's child
    // list (or the scene's roots), the children's parent, the object's own.
    t->parent_ = old->parent_;
    if (Transform* parent = old->parent_) {
        *std::find(parent->children_.begin(), parent->children_.end(), old) = t;
    } else if (Scene* scene = go->scene_) {
        auto it = std::find(scene->roots_.begin(), scene->roots_.end(), old);
        if (it != scene->roots_.end()) *it = t;
    }
    t->children_ = std::move(old->children_);
    old->children_.clear();
    old->parent_ = nullptr;
    for (Transform* child : t->children_)
        child->parent_ = t;
    // Index 0 holds the transform; CloneTree counts on this and copies components from index 1.
    std::unique_ptr<Component> doomed = std::move(go->components_[0]);
    go->components_[0] = std::move(fresh);
    go->transform_ = t;
    ++go->componentVersion_;
    doomed->MarkDestroyed();
    doomed.reset();
    // Caches of what lies above an object may hold the old transform or
    // the components found through it.
    RaiseHierarchyGeneration();
    // The world pose is unchanged; the rect variant takes its anchored
    // values from it and lays its children out in its rect.
    t->ParentChanged(true);
    // A fresh transform starts stale, and MarkDirty on a stale node returns before reaching the
    // children, whose caches may still be clean. So they are marked one by one.
    for (Transform* child : t->children_)
        child->MarkDirty();
    go->NoteChanged();
    if (Transform* parent = t->parent_) parent->ChildrenChanged();
    t->ChildrenChanged();
    return t;
}

// Only queues the object: RunDeferredDestroys frees it at the end of the frame, or of the first
// frame that reaches the delay. The delay runs on scaled time, so it stands still at a timeScale
// of 0.
void World::Destroy(Object* object, float delay) {
    if (!object || object->IsDestroyed()) return;
    if (delay > 0.0f) {
        timedDestroy_.emplace_back(clock_.time + delay, Ref<Object>(object));
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->pendingDestroy_) return;
        go->pendingDestroy_ = true;
    }
    pendingDestroy_.emplace_back(object);
}

void World::DestroyImmediate(Object* object) {
    if (object && !object->IsDestroyed()) object->DestroyNow();
}

void World::RunDeferredDestroys() {
    if (!timedDestroy_.empty()) {
        // Entries that must still wait stay in front, in order. Due ones, and those whose object
        // is already gone, move behind `due` and are erased.
        auto due = std::stable_partition(timedDestroy_.begin(), timedDestroy_.end(), [this](auto& e) {
            return e.second && e.first > clock_.time + kTimeSlack;
        });
        std::vector<Ref<Object>> now;
        for (auto it = due; it != timedDestroy_.end(); ++it)
            now.push_back(it->second);
        timedDestroy_.erase(due, timedDestroy_.end());
        for (auto& r : now)
            Destroy(r.Get());
    }
    // Repeats until empty, because OnDestroy code may queue more objects, which then go in the
    // same frame.
    while (!pendingDestroy_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(pendingDestroy_);
        for (auto& r : batch)
            if (Object* o = r.Get()) o->DestroyNow();
    }
}

void World::RemoveComponentNow(Component* component) {
    GameObject* go = component->gameObject_;
    if (!go || component->IsDestroyed()) return;
    if (component == go->transform_) {
        Log::Error("Destroying the transform of '" + go->name() +
                   "' is not allowed; destroy the object instead");
        return;
    }
    if (go->destroying_) return;  // the object's teardown handles it
    // OnDisable and OnDestroy may destroy the component by another route, so the handle is tested
    // after each of them.
    Ref<Component> ref(component);
    if (auto* b = component->asGameBehaviour()) {
        DisableBehaviour(b);
        if (ref && b->awoken_) Guarded("OnDestroy", [&] { b->OnDestroy(); });
        // Catches tasks started by OnDisable or OnDestroy, after DisableBehaviour had stopped the
        // earlier ones.
        if (ref) StopTasksOf(b);
    }
    if (!ref) return;
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == component) {
            std::unique_ptr<Component> doomed = std::move(*it);
            list.erase(it);
            ++go->componentVersion_;
            RaiseHierarchyGeneration();
            break;  // `doomed` dies here: handles read missing
        }
    }
}

// Tears a subtree down in stages: flags, OnDisable calls, OnDestroy calls, detaching and then
// freeing. This pass frees nothing before its callbacks have run, so they can still reach the rest
// of the tree.
void World::DestroyObjectNow(GameObject* go) {
    if (go->destroying_ || go->IsDestroyed()) return;
    Ref<GameObject> rootRef(go);
    std::vector<Ref<GameObject>> tree;
    go->VisitTree(
        [&](GameObject* g) {
            tree.emplace_back(g);
            return true;
        },
        true);
    // Disable calls for the part that was active, then destroy calls.
    std::vector<GameObject*> wasActive;
    // The whole tree is flagged before the first callback, so a nested destroy of a member returns
    // at once and RefreshActive can't switch one on.
    for (auto& r : tree) {
        GameObject* g = r.Get();
        g->destroying_ = true;
        if (g->activeInHierarchy_) {
            g->activeInHierarchy_ = false;
            g->NoteChanged();
            wasActive.push_back(g);
        }
    }
    for (GameObject* g : wasActive)
        DeactivateComponents(g);
    for (auto& r : tree) {
        GameObject* g = r.Get();
        if (!g) continue;
        std::vector<Ref<Component>> snapshot;
        for (auto& c : g->components_)
            snapshot.emplace_back(c.get());
        for (auto& cr : snapshot) {
            auto* b = AsGameBehaviour(cr.Get());
            if (!b) continue;
            DisableBehaviour(b);  // anything enabled again during the calls above
            if (b->awoken_) Guarded("OnDestroy", [&] { b->OnDestroy(); });
            if (cr) StopTasksOf(b);
        }
    }
    // A callback may have destroyed an ancestor, and this tree along with it.
    if (!rootRef) return;
    // Detach, then free the current subtree (children added during the
    // calls go with it), deepest first.
    Transform* t = go->transform_;
    RaiseHierarchyGeneration();
    if (Transform* parent = t->parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), t));
        t->parent_ = nullptr;
        if (!parent->gameObject()->destroying_) parent->ChildrenChanged();
    } else {
        RemoveRoot(t);
    }
    std::vector<GameObject*> order;
    go->VisitTree(
        [&](GameObject* g) {
            order.push_back(g);
            return true;
        },
        true);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* g = *it;
        // Children added during the callbacks were not disabled above, so they may still be in the
        // update lists, which must lose their pointers before the memory goes.
        for (auto& c : g->components_) {
            if (auto* b = c->asGameBehaviour()) Unregister(b);
            c->MarkDestroyed();
        }
        g->MarkDestroyed();
        std::size_t index = g->worldIndex_;
        // The last object takes the freed place and its stored index must follow: removing index 1
        // of 4 moves the object at 3 to 1. The order of objects_ therefore carries no meaning.
        if (index != objects_.size() - 1) {
            std::swap(objects_[index], objects_.back());
            objects_[index]->worldIndex_ = index;
        }
        objects_.pop_back();  // frees the object and its components
    }
}

// Copies a subtree without running Awake or OnEnable. It fills `map` with pairs of original and
// copy, which RemapAfterClone needs later, and `made` with the new objects, parents first.
GameObject* World::CloneTree(const GameObject* original, CloneMap& map, std::vector<GameObject*>& made) {
    std::unique_ptr<GameObject> go(
        new GameObject(this, original->name(), original->transform_->CloneTransform()));
    GameObject* copy = go.get();
    copy->worldIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    copy->tag_ = original->tag_;
    copy->layer_ = original->layer_;
    copy->activeSelf_ = original->activeSelf_;
    copy->hideFlags_ = original->hideFlags_;
    map.Add(original, copy);
    map.Add(original->transform_, copy->transform_);
    for (std::size_t i = 1; i < original->components_.size(); ++i) {
        const Component* c = original->components_[i].get();
        std::unique_ptr<Component> clone = c->Clone();
        if (!clone) {
            Log::Error("Instantiate: the " + std::string(c->TypeName()) + " of '" + original->name() +
                       "' cannot be copied and is left out");
            continue;
        }
        clone->gameObject_ = copy;
        map.Add(c, clone.get());
        copy->components_.push_back(std::move(clone));
        ++copy->componentVersion_;
    }
    made.push_back(copy);
    for (Transform* child : original->transform_->children_) {
        GameObject* childCopy = CloneTree(child->gameObject(), map, made);
        // Linked by hand, because SetParent would refresh the active state and could call game
        // code on a half-made copy.
        childCopy->transform_->parent_ = copy->transform_;
        copy->transform_->children_.push_back(childCopy->transform_);
    }
    return copy;
}

GameObject* World::CloneAndPlace(const GameObject* original, Transform* parent) {
    if (!original || original->IsDestroyed()) {
        Log::Error("Instantiate: the object to copy is missing");
        return nullptr;
    }
    CloneMap map;
    std::vector<GameObject*> made;
    // A copy without a parent takes the original's world pose, while one with a parent keeps the
    // local values. An original at local x = 1 under an unrotated, unscaled parent at x = 5 lands
    // at 6 as a root.
    Vec3 worldPos = original->transform_->position();
    Quat worldRot = original->transform_->rotation();
    Vec3 worldScale = original->transform_->lossyScale();
    GameObject* copy = CloneTree(original, map, made);
    copy->SetName(original->name() + "(Clone)");
    Transform* t = copy->transform_;
    Scene* scene = parent ? parent->gameObject()->scene_ : (active_ ? active_ : persistent_.get());
    RaiseHierarchyGeneration();
    if (parent) {
        t->parent_ = parent;
        parent->children_.push_back(t);
        t->ParentChanged(false);
        parent->ChildrenChanged();
    } else {
        AddRoot(t, scene);
        t->localPosition_ = worldPos;
        t->localRotation_ = worldRot;
        t->localScale_ = worldScale;
        t->ParentChanged(true);
    }
    SetSceneOfTree(copy, scene);
    t->MarkDirty();
    // Waits until the whole tree is copied, so a reference to a member copied later also finds its
    // counterpart in `map`.
    for (GameObject* g : made)
        for (auto& c : g->components_)
            c->RemapAfterClone(map);
    return copy;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent) {
    GameObject* copy = CloneAndPlace(original, parent);
    // The first point where Awake and OnEnable can run: hierarchy, scene and references are in
    // place by now.
    if (copy) RefreshActive(copy);
    return copy;
}

GameObject* World::Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
    // Placed before activation, so Awake sees the final pose.
    GameObject* copy = CloneAndPlace(original, parent);
    if (!copy) return nullptr;
    copy->transform_->SetPosition(position);
    copy->transform_->SetRotation(rotation);
    RefreshActive(copy);
    return copy;
}

// Walks the loaded scenes in order, then the persistent one. A false from `f` ends the whole walk,
// and the result tells whether it got to the end.
bool World::VisitObjects(const std::function<bool(GameObject*)>& f, bool includeInactive) const {
    auto visitScene = [&](const Scene& scene) {
        for (Transform* root : scene.roots_)
            if (!root->gameObject()->VisitTree(f, includeInactive)) return false;
        return true;
    };
    for (auto& scene : scenes_)
        if (!visitScene(*scene)) return false;
    return visitScene(*persistent_);
}

// ---- Scenes --------------------------------------------------------------

void World::RegisterScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) const {
    return builders_.find(name) != builders_.end();
}

bool World::LoadScene(std::string_view name, SceneLoadMode mode) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded: no scene of that name is registered");
        return false;
    }
    // Inside a frame the load is queued for the end of Tick, since unloading now would free
    // objects whose callbacks are still running. True then means accepted, not loaded.
    if (ticking_) {
        pendingScenes_.push_back(PendingSceneOp{std::string(name), mode, false});
        return true;
    }
    return LoadSceneNow(std::string(name), mode);
}

bool World::LoadSceneNow(const std::string& name, SceneLoadMode mode) {
    auto it = builders_.find(name);
    if (it == builders_.end()) return false;
    SceneBuilder builder = it->second;  // the builder may register scenes
    if (mode == SceneLoadMode::Single) {
        while (!scenes_.empty())
            UnloadSceneNow(scenes_.front().get(), true);
    }
    scenes_.push_back(std::make_unique<Scene>(name, nextSceneHandle_++));
    Scene* scene = scenes_.back().get();
    Scene* previousActive = active_;
    active_ = scene;  // objects the builder creates land in the new scene
    // Set before the builder runs, so timeSinceLevelLoad already reads 0 inside it.
    if (mode == SceneLoadMode::Single) clock_.levelLoadTime = clock_.time;
    Guarded("scene builder", [&] { builder(*scene); });
    // An additive load gives the active role back. The pointer can be read even if the builder
    // unloaded that scene, as UnloadSceneNow moves scenes to unloaded_ instead of freeing them.
    if (mode == SceneLoadMode::Additive && previousActive && previousActive->loaded_)
        active_ = previousActive;
    // A copy, since a callback may add or remove entries while the loop runs.
    auto callbacks = sceneLoaded_;
    for (auto& [id, cb] : callbacks)
        if (cb && scene->loaded_) Guarded("scene loaded", [&] { cb(*scene, mode); });
    return true;
}

void World::UnloadSceneNow(Scene* scene, bool keepSurvivors) {
    // Handles, because destroying one root may run code that destroys another.
    std::vector<Ref<Transform>> roots(scene->roots_.begin(), scene->roots_.end());
    for (auto& r : roots) {
        Transform* t = r.Get();
        if (!t) continue;
        GameObject* go = t->gameObject();
        if (keepSurvivors && go->survivesSceneLoad_) {
            // RemoveRoot finds its list through the object's scene_, so it must come before
            // SetSceneOfTree changes that.
            RemoveRoot(t);
            AddRoot(t, persistent_.get());
            SetSceneOfTree(go, persistent_.get());
        } else {
            DestroyObjectNow(go);
        }
    }
    if (scene == persistent_.get()) return;
    scene->loaded_ = false;
    scene->roots_.clear();
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
        if (it->get() == scene) {
            // Kept and not freed, so a Scene pointer held elsewhere can still be read and shows
            // loaded_ as false.
            unloaded_.push_back(std::move(*it));
            scenes_.erase(it);
            break;
        }
    }
    // The first scene left takes over. With none left, CreateGameObject falls back to the
    // persistent scene.
    if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

bool World::UnloadScene(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    if (!scene) {
        Log::Error("UnloadScene: no loaded scene named '" + std::string(name) + "'");
        return false;
    }
    if (scenes_.size() == 1) {
        Log::Error("UnloadScene: '" + std::string(name) + "' is the last loaded scene and stays");
        return false;
    }
    if (ticking_) {
        pendingScenes_.push_back(PendingSceneOp{std::string(name), SceneLoadMode::Additive, true});
        return true;
    }
    UnloadSceneNow(scene, false);
    return true;
}

bool World::UnloadSceneByName(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    // Tested again at the end of the frame, since operations queued earlier may have changed the
    // loaded scenes.
    if (!scene || scenes_.size() == 1) return false;
    UnloadSceneNow(scene, false);
    return true;
}

Scene* World::GetSceneByName(std::string_view name) const {
    // Of several loaded scenes with the same name, the one loaded first is returned.
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

bool World::SetActiveScene(Scene* scene) {
    for (auto& s : scenes_) {
        if (s.get() == scene) {
            active_ = scene;
            return true;
        }
    }
    Log::Error("SetActiveScene: the scene is not loaded");
    return false;
}

// ---- Application broadcasts ----------------------------------------------

void World::Broadcast(const std::function<void(GameBehaviour*)>& call) {
    // Collected first, as the calls may change the hierarchy being walked. Each receiver is tested
    // again, because an earlier call may have disabled or destroyed it.
    std::vector<Ref<GameBehaviour>> receivers;
    VisitObjects(
        [&](GameObject* go) {
            for (auto& c : go->components_)
                if (auto* b = c->asGameBehaviour(); b && b->live_) receivers.emplace_back(b);
            return true;
        },
        false);
    for (auto& r : receivers)
        if (GameBehaviour* b = r.Get(); b && b->live_) Guarded("application event", [&] { call(b); });
}

void World::RendererVisibilityChanged(GameObject* go, bool visible) {
    if (!go || go->destroying_ || !go->activeInHierarchy_) return;
    std::vector<Ref<GameBehaviour>> receivers;
    // Tests awoken_ and not live_, so unlike in Broadcast a disabled behaviour is told as well.
    for (auto& c : go->components_)
        if (auto* b = c->asGameBehaviour(); b && b->awoken_) receivers.emplace_back(b);
    for (auto& r : receivers) {
        GameBehaviour* b = r.Get();
        if (!b || !go->activeInHierarchy_) continue;
        if (visible)
            Guarded("OnBecameVisible", [&] { b->OnBecameVisible(); });
        else
            Guarded("OnBecameInvisible", [&] { b->OnBecameInvisible(); });
    }
}

void World::ApplicationPause(bool paused) {
    Broadcast([paused](GameBehaviour* b) { b->OnApplicationPause(paused); });
}
void World::ApplicationFocus(bool focused) {
    Broadcast([focused](GameBehaviour* b) { b->OnApplicationFocus(focused); });
}
void World::ApplicationQuit() {
    Broadcast([](GameBehaviour* b) { b->OnApplicationQuit(); });
}

// ---- Object statics --------------------------------------------------------

void Object::Destroy(Object* object, float delay) {
    if (!object) return;
    // Without a world there is no end of frame to wait for, so the object goes at once and the
    // delay is ignored.
    if (World* w = World::Current())
        w->Destroy(object, delay);
    else
        object->DestroyNow();
}

void Object::DestroyImmediate(Object* object) {
    if (object && !object->IsDestroyed()) object->DestroyNow();
}

}  // namespace engine
