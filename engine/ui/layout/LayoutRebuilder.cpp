#include "engine/ui/layout/LayoutRebuilder.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/canvas/CanvasUpdateRegistry.h"
#include "engine/ui/layout/ILayoutElement.h"

namespace engine {

namespace {

// Disabled behaviours take no part in layout; plain components always do.
bool TakesPart(const Component* c) {
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}

template <class I>
bool Has(const GameObject* go) {
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (dynamic_cast<I*>(c) && TakesPart(c)) return true;
    }
    return false;
}

std::vector<RectTransform*> RectChildren(const RectTransform* rect) {
    std::vector<RectTransform*> out;
    out.reserve(rect->children().size());
    for (Transform* c : rect->children())
        if (auto* r = dynamic_cast<RectTransform*>(c)) out.push_back(r);
    return out;
}

void CalculatePass(RectTransform* rect, int axis) {
    GameObject* go = rect->gameObject();
    if (!go->activeInHierarchy()) return;
    // Only a group's size depends on its children, so only groups are
    // descended through.
    if (Has<ILayoutGroup>(go))
        for (RectTransform* child : RectChildren(rect))
            CalculatePass(child, axis);
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        auto* e = dynamic_cast<ILayoutElement*>(c);
        if (!e || !TakesPart(c)) continue;
        if (axis == 0)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

void ControlPass(RectTransform* rect, int axis) {
    GameObject* go = rect->gameObject();
    if (!go->activeInHierarchy()) return;
    std::vector<ILayoutController*> selfControllers, others;
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        auto* ctl = dynamic_cast<ILayoutController*>(c);
        if (!ctl || !TakesPart(c)) continue;
        (dynamic_cast<ILayoutSelfController*>(c) ? selfControllers : others).push_back(ctl);
    }
    if (selfControllers.empty() && others.empty()) return;
    // The own size first: groups place their children inside it.
    for (auto* list : {&selfControllers, &others})
        for (ILayoutController* ctl : *list) {
            if (axis == 0)
                ctl->SetLayoutHorizontal();
            else
                ctl->SetLayoutVertical();
        }
    for (RectTransform* child : RectChildren(rect))
        ControlPass(child, axis);
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect) return;
    GameObject* go = rect->gameObject();
    if (!go || go->IsBeingDestroyed() || !go->world()) return;
    CanvasUpdateRegistry& registry = CanvasUpdateRegistry::Of(*go->world());
    if (registry.IsRebuildingLayout()) return;
    RectTransform* root = rect;
    while (auto* parent = dynamic_cast<RectTransform*>(root->parent())) {
        if (!Has<ILayoutGroup>(parent->gameObject())) break;
        root = parent;
    }
    if (root == rect && !Has<ILayoutController>(go)) return;
    registry.RegisterLayoutRebuild(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect || !rect->gameObject() || !rect->gameObject()->world()) return;
    CanvasUpdateRegistry::Of(*rect->gameObject()->world()).RebuildNow(rect);
}

void LayoutRebuilder::Rebuild(RectTransform* root) {
    for (int axis = 0; axis < 2; ++axis) {
        CalculatePass(root, axis);
        ControlPass(root, axis);
    }
}

}  // namespace engine
