/*
 * Sorts the components of one object into lists by interface in a single pass of dynamic casts,
 * then answers layout questions from those lists. Collect stamps the result with the object's
 * component version, so a holder can tell when it is out of date; the queries don't check this
 * themselves. Whether a behaviour takes part is asked at query time, so enabling or disabling one
 * needs no new Collect.
 */
#include "engine/ui/UIRoles.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/canvas/Canvas.h"

namespace engine {

void UIRoles::Collect(const GameObject& go) {
    elements.clear();
    selfControllers.clear();
    controllers.clear();
    groups.clear();
    ignorers.clear();
    dimensionListeners.clear();
    canvas = nullptr;
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        Component* c = go.GetComponentAt(i);
        auto* b = dynamic_cast<Behaviour*>(c);
        if (auto* e = dynamic_cast<ILayoutElement*>(c)) elements.push_back({b, e});
        // A self controller goes into the first list only, so no component is in both.
        if (auto* ctl = dynamic_cast<ILayoutController*>(c))
            (dynamic_cast<ILayoutSelfController*>(c) ? selfControllers : controllers).push_back({b, ctl});
        if (auto* g = dynamic_cast<ILayoutGroup*>(c)) groups.push_back({b, g});
        if (auto* ig = dynamic_cast<ILayoutIgnorer*>(c)) ignorers.push_back({b, ig});
        if (auto* l = dynamic_cast<RectDimensionsListener*>(c)) dimensionListeners.push_back(l);
        if (!canvas) canvas = dynamic_cast<Canvas*>(c);
    }
    version = go.componentVersion();
}

bool UIRoles::HasGroup() const {
    for (auto& g : groups)
        if (g.TakesPart()) return true;
    return false;
}

bool UIRoles::HasController() const {
    for (auto* list : {&selfControllers, &controllers})
        for (auto& c : *list)
            if (c.TakesPart()) return true;
    return false;
}

bool UIRoles::IgnoresLayout() const {
    for (auto& ig : ignorers)
        if (ig.TakesPart() && ig.role->ignoreLayout()) return true;
    return false;
}

}  // namespace engine
