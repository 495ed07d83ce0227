#pragma once
// Delivering UI events to handler components.
//
// Execute calls the handler on every component of the target that
// implements it and takes part (behaviours only while active and enabled),
// in component order: components beside a scroll view hear the same drag,
// after the scroll view when it comes first. GetEventHandler finds the
// nearest object, from the given one up the parent chain, with a handler
// that takes part: the target of clicks and drags that land on a child.

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/events/PointerEvents.h"

namespace engine {

class ExecuteEvents {
public:
    template <class H>
    static bool CanHandle(const GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            if (dynamic_cast<H*>(c) && TakesPart(c)) return true;
        }
        return false;
    }

    template <class H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            if (CanHandle<H>(t->gameObject())) return t->gameObject();
        return nullptr;
    }

    // True when at least one handler ran.
    template <class H, class Data>
    static bool Execute(GameObject* target, Data& data, void (H::*method)(Data&)) {
        if (!target || !target->activeInHierarchy()) return false;
        std::vector<Ref<Component>> handlers;
        for (std::size_t i = 0; i < target->ComponentCount(); ++i) {
            Component* c = target->GetComponentAt(i);
            if (dynamic_cast<H*>(c) && TakesPart(c)) handlers.emplace_back(c);
        }
        // A handler may switch off or destroy the others; those are skipped.
        bool any = false;
        for (auto& ref : handlers) {
            Component* c = ref.Get();
            if (!c || !TakesPart(c)) continue;
            (dynamic_cast<H*>(c)->*method)(data);
            any = true;
        }
        return any;
    }

    // Execute on the nearest handler up the chain; returns the object that handled it.
    template <class H, class Data>
    static GameObject* ExecuteHierarchy(GameObject* root, Data& data, void (H::*method)(Data&)) {
        GameObject* target = GetEventHandler<H>(root);
        if (target) Execute<H>(target, data, method);
        return target;
    }

private:
    static bool TakesPart(const Component* c) {
        auto* b = dynamic_cast<const Behaviour*>(c);
        return !b || b->isActiveAndEnabled();
    }
};

}  // namespace engine
