/*
 * Gives tasks their suspend side: each wait writes its kind, starting frame and deadline or
 * condition into the TaskState shared with the scheduler, then leaves the coroutine suspended. The
 * World's later steps act on that record. Awaiting a Task instead starts it through the current
 * World and links the two states as parent and child.
 */
#include "engine/tasks/Task.h"

#include <exception>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace engine {

void Task::promise_type::unhandled_exception() {
    // The task ends; the frame driver goes on.
    try {
        // Rethrows the active exception so its type can be matched; returning normally afterwards
        // takes the coroutine to its final suspend.
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("task failed: ") + e.what());
    } catch (...) {
        Log::Exception("task failed: unknown exception");
    }
}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (coro_) coro_.destroy();
        coro_ = other.coro_;
        other.coro_ = {};
    }
    return *this;
}

Task::~Task() {
    if (coro_) coro_.destroy();  // never started
}

bool Task::await_suspend(std::coroutine_handle<promise_type> awaiting) {
    std::shared_ptr<TaskState> parent = awaiting.promise().state;
    World* world = World::Current();
    // False continues the awaiting task at once, so the sub-task's body is skipped; its frame
    // stays owned by this Task.
    if (!world || !parent->owner) return false;
    TaskHandle child = world->StartTask(parent->owner, std::move(*this), parent);
    if (child.IsDone()) return false;  // finished within its first step
    // Written only once the child is known to be unfinished, so no wait is left on a completed
    // one.
    parent->wait = TaskWait::SubTask;
    parent->child = child.State();
    return true;
}

namespace {
int Frame() {
    World* w = World::Current();
    return w ? w->clock().frameCount : 0;
}
}  // namespace

void NextFrame::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    auto& st = *h.promise().state;
    st.wait = TaskWait::NextFrame;
    st.frame = Frame();
}

void Seconds::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    auto& st = *h.promise().state;
    World* w = World::Current();
    st.wait = TaskWait::Seconds;
    st.frame = Frame();
    // At scaled time 10, a wait of 0.5 is due at 10.5.
    st.until = (w ? w->clock().time : 0.0) + seconds;
}

void RealSeconds::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    auto& st = *h.promise().state;
    World* w = World::Current();
    st.wait = TaskWait::RealSeconds;
    st.frame = Frame();
    st.until = (w ? w->Realtime() : 0.0) + seconds;
}

void Until::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    auto& st = *h.promise().state;
    st.wait = TaskWait::Until;
    st.frame = Frame();
    // Copied, since this method is const.
    st.ready = predicate;
}

void EndOfFrame::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    auto state = h.promise().state;
    state->wait = TaskWait::EndOfFrame;
    state->frame = Frame();
    // The World's list shares ownership of the state.
    if (World* w = World::Current()) w->AddEndOfFrameWaiter(state);
}

void detail::AwaitCondition(std::coroutine_handle<Task::promise_type> h, std::function<bool()> ready) {
    auto& st = *h.promise().state;
    st.wait = TaskWait::Completion;
    st.frame = Frame();
    st.ready = std::move(ready);
}

}  // namespace engine
