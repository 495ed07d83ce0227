#include "engine/ui/layout/LayoutRebuilder.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRoles.h"
#include "engine/ui/canvas/CanvasUpdateRegistry.h"
#include "engine/ui/layout/ILayoutElement.h"

namespace engine {

namespace {

unsigned long long currentPass = 0;  // The rebuild running, 0 for none.
unsigned long long lastPass = 0;     // The last number given out.

std::vector<RectTransform*> RectChildren(const RectTransform* rect) {
    std::vector<RectTransform*> out;
    out.reserve(rect->children().size());
    for (Transform* c : rect->children())
        if (RectTransform* r = RectTransform::Of(c)) out.push_back(r);
    return out;
}

void CalculatePass(RectTransform* rect, int axis) {
    if (!rect->gameObject()->activeInHierarchy()) return;
    // Only a group's size depends on its children, so only groups are
    // descended through.
    if (rect->roles().HasGroup())
        for (RectTransform* child : RectChildren(rect))
            CalculatePass(child, axis);
    for (const auto& e : rect->roles().elements) {
        if (!e.TakesPart()) continue;
        if (axis == 0)
            e.role->CalculateLayoutInputHorizontal();
        else
            e.role->CalculateLayoutInputVertical();
    }
}

void ControlPass(RectTransform* rect, int axis) {
    if (!rect->gameObject()->activeInHierarchy()) return;
    const UIRoles& roles = rect->roles();
    if (!roles.HasController()) return;
    // The own size first: groups place their children inside it.
    for (auto* list : {&roles.selfControllers, &roles.controllers})
        for (const auto& c : *list) {
            if (!c.TakesPart()) continue;
            if (axis == 0)
                c.role->SetLayoutHorizontal();
            else
                c.role->SetLayoutVertical();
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
    while (RectTransform* parent = RectTransform::Of(root->parent())) {
        if (!parent->roles().HasGroup()) break;
        root = parent;
    }
    if (root == rect && !rect->roles().HasController()) return;
    registry.RegisterLayoutRebuild(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect || !rect->gameObject() || !rect->gameObject()->world()) return;
    CanvasUpdateRegistry::Of(*rect->gameObject()->world()).RebuildNow(rect);
}

unsigned long long LayoutRebuilder::CurrentPass() {
    return currentPass;
}

void LayoutRebuilder::Rebuild(RectTransform* root) {
    // A nested rebuild gets a number of its own, and the outer one's number
    // comes back after it: what a group kept during the nested one is not
    // taken for the outer one's.
    struct Pass {
        unsigned long long outer = currentPass;
        Pass() { currentPass = ++lastPass; }
        ~Pass() { currentPass = outer; }
    } pass;
    for (int axis = 0; axis < 2; ++axis) {
        CalculatePass(root, axis);
        ControlPass(root, axis);
    }
}

}  // namespace engine
