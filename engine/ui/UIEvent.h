#pragma once
// A UI event: a list of listeners called in the order they were added.
// Listeners added or removed while the event runs take effect from the next
// Invoke.
//
// Two kinds of listener:
// - runtime listeners, added by code (AddListener) and removed by the id
//   AddListener returned or by the key they were added with. The script
//   binding adds a script function under its one host callback object, so
//   removing the same function finds it again.
// - persistent listeners, the calls a scene binds to a control (a button's
//   click calling a method of a component): BindPersistent. They run before
//   the runtime ones, survive RemoveAllListeners, and are the only ones a
//   copy of the event (an instantiated control) keeps; RemapAfterClone
//   points them at the copies of their components.

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    UIEvent() = default;
    // A copy keeps the scene's bindings only.
    UIEvent(const UIEvent& other) : persistent_(other.persistent_) {}
    UIEvent& operator=(const UIEvent& other) {
        if (this != &other) {
            persistent_ = other.persistent_;
            listeners_.clear();
        }
        return *this;
    }

    ListenerId AddListener(Listener listener) { return AddListener(std::move(listener), nullptr, nullptr); }
    // `key` names the listener for RemoveListener(key); `keep` is held while
    // the listener is listed (the script function's host callback).
    ListenerId AddListener(Listener listener, const void* key, std::shared_ptr<const void> keep) {
        listeners_.push_back({++next_, key, std::move(keep), std::move(listener)});
        return next_;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    // Removes every listener added under `key`.
    void RemoveListenerByKey(const void* key) {
        if (!key) return;
        std::erase_if(listeners_, [key](const Entry& e) { return e.key == key; });
    }
    // Runtime listeners only; the scene's bindings stay.
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    std::size_t persistentCount() const { return persistent_.size(); }

    // A scene binding: `method` of `target`, taking the event's arguments or none.
    template <class C, class... P>
    void BindPersistent(C* target, void (C::*method)(P...)) {
        static_assert(std::is_base_of_v<Component, C>, "persistent listeners call components");
        static_assert(sizeof...(P) == 0 || sizeof...(P) == sizeof...(Args),
                      "a bound method takes the event's arguments or none");
        persistent_.push_back({Ref<Component>(target), [method](Component* c, Args... args) {
                                   if constexpr (sizeof...(P) == 0)
                                       (static_cast<C*>(c)->*method)();
                                   else
                                       (static_cast<C*>(c)->*method)(args...);
                               }});
    }
    // A scene binding with a value fixed in the scene.
    template <class C, class P, class V>
    void BindPersistent(C* target, void (C::*method)(P), V value) {
        static_assert(std::is_base_of_v<Component, C>, "persistent listeners call components");
        persistent_.push_back({Ref<Component>(target), [method, value](Component* c, Args...) {
                                   (static_cast<C*>(c)->*method)(value);
                               }});
    }
    void RemapAfterClone(const CloneMap& map) {
        for (auto& p : persistent_)
            p.target = map.Remap(p.target);
    }

    void Invoke(Args... args) {
        // Bindings whose component is gone are skipped.
        auto persistent = persistent_;
        for (auto& p : persistent)
            if (Component* c = p.target.Get()) p.call(c, args...);
        if (listeners_.empty()) return;
        auto snapshot = listeners_;
        for (auto& e : snapshot)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        ListenerId id;                     // Handed out by AddListener.
        const void* key;                   // Name for RemoveListenerByKey, or null.
        std::shared_ptr<const void> keep;  // Kept alive while listed.
        Listener fn;                       // The call.
    };
    struct Persistent {
        Ref<Component> target;                          // Component called.
        std::function<void(Component*, Args...)> call;  // Calls its method.
    };
    std::vector<Persistent> persistent_;  // Scene bindings, in binding order.
    std::vector<Entry> listeners_;        // Runtime listeners, in the order added.
    ListenerId next_ = 0;                 // Last id handed out.
};

}  // namespace engine
