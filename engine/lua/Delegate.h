#pragma once
// Host callback types. A Delegate<Tag, R(Args...)> is one callback type:
// the Tag keeps types of equal signature apart (a script function bound to
// one may not be bound to another). It is multicast: targets are called in
// order and the last target's result is returned; add and remove compare
// targets by identity, so one script function always adds and removes the
// same target.

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::lua {

template <class Sig>
struct DelegateTarget;

template <class R, class... Args>
struct DelegateTarget<R(Args...)> {
    virtual ~DelegateTarget() = default;
    virtual R Invoke(Args... args) = 0;
};

template <class Tag, class Sig>
class Delegate;

template <class Tag, class R, class... Args>
class Delegate<Tag, R(Args...)> {
public:
    using Signature = R(Args...);
    using Result = R;
    using Target = DelegateTarget<R(Args...)>;

    Delegate() = default;
    explicit Delegate(std::shared_ptr<Target> target) { Set(std::move(target)); }

    // A target that runs a host function object.
    template <class F>
    static std::shared_ptr<Target> MakeTarget(F f) {
        struct Fn final : Target {
            explicit Fn(F f) : f(std::move(f)) {}
            R Invoke(Args... args) override { return f(std::forward<Args>(args)...); }
            F f;
        };
        return std::make_shared<Fn>(std::move(f));
    }

    void Set(std::shared_ptr<Target> target) {
        targets_.clear();
        if (target) targets_.push_back(std::move(target));
    }
    void Add(std::shared_ptr<Target> target) {
        if (target) targets_.push_back(std::move(target));
    }
    // Removes the last occurrence of `target`.
    void Remove(const std::shared_ptr<Target>& target) {
        for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
            if (*it == target) {
                targets_.erase(std::next(it).base());
                return;
            }
        }
    }
    void Clear() { targets_.clear(); }
    bool Empty() const { return targets_.empty(); }
    explicit operator bool() const { return !targets_.empty(); }
    const std::vector<std::shared_ptr<Target>>& Targets() const { return targets_; }

    // Calls every target (on a copy of the list, so a target may change the
    // slot); an empty delegate returns the default result.
    R operator()(Args... args) const {
        if (targets_.size() == 1) {
            auto keep = targets_.front();  // the target may clear the slot while it runs
            return keep->Invoke(args...);
        }
        auto targets = targets_;
        if constexpr (std::is_void_v<R>) {
            for (auto& t : targets)
                t->Invoke(args...);
        } else {
            R result{};
            for (auto& t : targets)
                result = t->Invoke(args...);
            return result;
        }
    }

private:
    std::vector<std::shared_ptr<Target>> targets_;
};

template <class T>
struct IsDelegate : std::false_type {};
template <class Tag, class Sig>
struct IsDelegate<Delegate<Tag, Sig>> : std::true_type {};

}  // namespace engine::lua
