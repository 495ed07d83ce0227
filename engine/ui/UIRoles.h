#pragma once
// The UI roles of the components on one object (layout elements and
// controllers, groups, layout ignorers, size listeners, a canvas), found once per
// change of the object's component list. The layout asks these questions
// of every rect on every rebuild, and dynamic casts across the component
// hierarchy are far too slow for that.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/layout/ILayoutElement.h"

namespace engine {

class Canvas;
class GameObject;
class RectDimensionsListener;

struct UIRoles {
    template <class I>
    struct Entry {
        Behaviour* behaviour;  // The component as a behaviour, or null for a plain component.
        I* role;               // The component in this role.
        // Disabled behaviours take no part.
        bool TakesPart() const { return !behaviour || behaviour->isActiveAndEnabled(); }
    };

    std::vector<Entry<ILayoutElement>> elements;              // In component order.
    std::vector<Entry<ILayoutController>> selfControllers;    // Content size fitters and the like.
    std::vector<Entry<ILayoutController>> controllers;        // Every other controller (groups).
    std::vector<Entry<ILayoutGroup>> groups;                  // Controllers that place children.
    std::vector<Entry<ILayoutIgnorer>> ignorers;              // Elements that may leave the layout.
    std::vector<RectDimensionsListener*> dimensionListeners;  // Told of size changes.
    Canvas* canvas = nullptr;                                 // The first canvas, enabled or not.
    std::uint32_t version = ~0u;                              // Component version these were found for.

    void Collect(const GameObject& go);
    bool HasGroup() const;
    bool HasController() const;
    bool IgnoresLayout() const;
};

}  // namespace engine
