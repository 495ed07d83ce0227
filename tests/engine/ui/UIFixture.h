#pragma once
// Small builders for UI trees in tests: a screen-space canvas whose local
// units are screen pixels (origin at the bottom-left), and rects under it.

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/layout/LayoutElement.h"

namespace uitest {

inline engine::RectTransform* RectOf(engine::GameObject* go) {
    return static_cast<engine::RectTransform*>(go->transform());
}

// A rect of `size` under `parent`, anchored and pivoted at `anchor`,
// placed at `pos` from that anchor.
inline engine::RectTransform* MakeRect(const char* name, engine::Transform* parent, engine::Vec2 size,
                                       engine::Vec2 anchor = {0.5f, 0.5f}, engine::Vec2 pos = {0, 0}) {
    engine::RectTransform* r = RectOf(engine::RectTransform::CreateObject(name, parent));
    r->SetPlacement(anchor, anchor, pos, size);
    r->SetPivot(anchor);
    return r;
}

// An 800 x 600 overlay canvas with a raycaster, its rect's lower-left corner
// at the world origin.
inline engine::RectTransform* MakeCanvas(const char* name = "Canvas") {
    engine::RectTransform* r = RectOf(engine::RectTransform::CreateObject(name));
    r->SetPivot({0, 0});
    r->SetSizeDelta({800, 600});
    r->gameObject()->AddComponent<engine::Canvas>();
    r->gameObject()->AddComponent<engine::GraphicRaycaster>();
    return r;
}

// A child of fixed preferred height (and width) for layout groups.
inline engine::RectTransform* MakeItem(const char* name, engine::Transform* parent, float preferredHeight,
                                       float preferredWidth = -1) {
    engine::RectTransform* r = RectOf(engine::RectTransform::CreateObject(name, parent));
    auto* le = r->gameObject()->AddComponent<engine::LayoutElement>();
    le->SetPreferredHeight(preferredHeight);
    le->SetPreferredWidth(preferredWidth);
    return r;
}

// The top edge of a rect in its parent's local units.
inline float TopInParent(const engine::RectTransform* r) {
    return r->localPosition().y + r->rect().y + r->rect().height;
}

}  // namespace uitest
