#pragma once
// A value that arrives later on the main thread (a fetch, a path result, a
// file read), awaitable by tasks. The producer keeps the CompletionSource and
// completes it on the main thread (other threads post the completion through
// the MainThreadQueue); consumers hold Completion<T> handles.

#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "engine/tasks/Task.h"

namespace engine {

namespace detail {
template <class T>
struct CompletionState {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Stored> value;  // Set once, when completed.
};
}  // namespace detail

template <class T = void>
class Completion {
public:
    Completion() = default;
    explicit Completion(std::shared_ptr<detail::CompletionState<T>> state) : state_(std::move(state)) {}

    bool IsDone() const { return state_ && state_->value.has_value(); }
    // The result; throws std::logic_error before completion.
    decltype(auto) Value() const {
        if (!IsDone()) throw std::logic_error("completion read before it completed");
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*state_->value);
    }

    // A done completion continues at once; otherwise the task resumes at the
    // first task step that sees it done.
    bool await_ready() const noexcept { return IsDone(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
        auto state = state_;
        detail::AwaitCondition(h, [state] { return state && state->value.has_value(); });
    }
    auto await_resume() const {
        if constexpr (!std::is_void_v<T>) return T(*state_->value);
    }

private:
    std::shared_ptr<detail::CompletionState<T>> state_;  // Shared with the source.
};

template <class T = void>
class CompletionSource {
public:
    CompletionSource() : state_(std::make_shared<detail::CompletionState<T>>()) {}
    Completion<T> GetCompletion() const { return Completion<T>(state_); }
    bool IsDone() const { return state_->value.has_value(); }

    // Completes once; later calls are ignored (the first result wins).
    template <class U = T>
    requires(!std::is_void_v<U>) void SetResult(U value) {
        if (!state_->value) state_->value.emplace(std::move(value));
    }
    void SetResult() requires std::is_void_v<T> {
        if (!state_->value) state_->value.emplace(true);
    }

private:
    std::shared_ptr<detail::CompletionState<T>> state_;  // Shared with every Completion.
};

}  // namespace engine
