#pragma once
// Frame-sliced tasks: C++20 coroutines owned by a game component.
//
//   Task Blink(Light* l) {
//       for (;;) { l->Toggle(); co_await Seconds(0.5f); }
//   }
//   handle = StartCoroutine(Blink(light));
//
// The first step runs at once inside StartCoroutine. A task then resumes from
// the frame driver: the timed and conditional waits at the task step (after
// the named delayed calls), end-of-frame waits after the canvas update and
// rendering.
//
// Stop rules (a deliberate choice, shared with the start-up tasks): a task
// stops when its component is disabled or destroyed, when its object is
// deactivated, and on StopCoroutine/StopAllCoroutines. Stopping on disable
// means a component that restarts its task in OnEnable never runs two copies.

#include <coroutine>
#include <functional>
#include <memory>

namespace engine {

class GameBehaviour;

enum class TaskWait {
    None,         // Running or not yet waiting.
    NextFrame,    // The task step of a later frame.
    Seconds,      // Scaled time reaching `until`.
    RealSeconds,  // Real time reaching `until`.
    Until,        // `ready()` true at a task step of a later frame.
    EndOfFrame,   // The end-of-frame step.
    Completion,   // `ready()` true (checked at each task step).
    SubTask,      // `child` finished.
};

// Shared by the scheduler and every TaskHandle.
struct TaskState {
    std::coroutine_handle<> coro;      // The suspended coroutine; null once finished or stopped.
    GameBehaviour* owner = nullptr;    // Owning component (cleared when the task ends).
    std::weak_ptr<TaskState> parent;   // Task awaiting this one, if any.
    std::shared_ptr<TaskState> child;  // Sub-task this one awaits.
    TaskWait wait = TaskWait::None;    // What the task waits for.
    double until = 0.0;                // Deadline of a timed wait.
    int frame = 0;                     // Frame in which the wait began.
    std::function<bool()> ready;       // Condition of Until / Completion.
    bool running = false;              // Inside resume right now.
    bool stopRequested = false;        // Stop once it next suspends.
    bool done = false;                 // Finished or stopped.
};

class Task {
public:
    struct promise_type {
        std::shared_ptr<TaskState> state = std::make_shared<TaskState>();
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Task(Task&& other) noexcept : coro_(other.coro_) { other.coro_ = {}; }
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    // Awaiting a task runs it as a sub-task of the awaiting one (first step
    // at once) and continues when it finishes or is stopped.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<promise_type> awaiting);
    void await_resume() const noexcept {}

    // Hands the coroutine over (to the scheduler).
    std::coroutine_handle<promise_type> Release() {
        auto h = coro_;
        coro_ = {};
        return h;
    }

private:
    explicit Task(std::coroutine_handle<promise_type> coro) : coro_(coro) {}
    std::coroutine_handle<promise_type> coro_;  // Owned until started.
};

// Refers to a started task; stays valid after the task ends.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<TaskState> state) : state_(std::move(state)) {}
    bool IsRunning() const { return state_ && !state_->done; }
    bool IsDone() const { return !state_ || state_->done; }
    explicit operator bool() const { return state_ != nullptr; }
    const std::shared_ptr<TaskState>& State() const { return state_; }

private:
    std::shared_ptr<TaskState> state_;  // Null for a task that could not start.
};

// ---- Awaitables --------------------------------------------------------

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

// N seconds of scaled time: resumes on the first frame whose elapsed scaled
// time since the wait began reaches N.
struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

// N seconds of real time (the settable real-time clock, unaffected by timeScale).
struct RealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Checked at the task step of each later frame until it returns true.
// With g++ 12, await a named Until (`Until done{...}; co_await done;`): in
// some coroutines the compiler destroys a braced temporary awaitable twice,
// which releases whatever the predicate captured twice.
struct Until {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Resumes at the end-of-frame step of this frame (after canvas update and render).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

namespace detail {
// Makes `h` wait until `ready` holds (checked at every task step).
void AwaitCondition(std::coroutine_handle<Task::promise_type> h, std::function<bool()> ready);
}  // namespace detail

}  // namespace engine
