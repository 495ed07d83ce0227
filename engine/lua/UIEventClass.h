#pragma once
// UI events as the scripts see them: AddListener(f), RemoveListener(f),
// RemoveAllListeners(), Invoke(...), and a constructor for a fresh event.
// A script function is bound to the shared callback type of the event's
// shape (Action<...>), so adding and removing one function meet the same
// host callback object; the event holds that object while it listens.

#include "engine/lua/Class.h"
#include "engine/lua/SharedCallbacks.h"
#include "engine/ui/UIEvent.h"

namespace engine::lua {

template <class... A>
struct UIEventOps {
    using Event = UIEvent<A...>;
    using Callback = Action<A...>;

    static void AddListener(Event& event, Callback callback) {
        for (const auto& target : callback.Targets()) {
            std::shared_ptr<typename Callback::Target> keep = target;
            event.AddListener([keep](A... args) { keep->Invoke(args...); }, keep.get(), keep);
        }
    }
    static void RemoveListener(Event& event, Callback callback) {
        for (const auto& target : callback.Targets())
            event.RemoveListenerByKey(target.get());
    }
    static void RemoveAllListeners(Event& event) { event.RemoveAllListeners(); }
    static void Invoke(Event& event, A... args) { event.Invoke(args...); }
    static int GetPersistentEventCount(Event& event) { return static_cast<int>(event.persistentCount()); }
};

// Registers UIEvent<A...> under `name` (e.g. "UIEvent<bool>").
template <class... A>
void RegisterUIEvent(lua_State* L, const char* name) {
    using Ops = UIEventOps<A...>;
    Class<UIEvent<A...>>(L, name)
        .template ctor<Args<>>()
        .template method<&Ops::AddListener>("AddListener")
        .template method<&Ops::RemoveListener>("RemoveListener")
        .template method<&Ops::RemoveAllListeners>("RemoveAllListeners")
        .template method<&Ops::Invoke>("Invoke")
        .template method<&Ops::GetPersistentEventCount>("GetPersistentEventCount")
        .finish();
}

}  // namespace engine::lua
