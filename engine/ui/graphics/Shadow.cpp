/*
 * Keeps the shadow settings and marks the vertices of the graphic on the same object dirty when
 * one changes, so that its mesh is built again.
 */
#include "engine/ui/graphics/Shadow.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/graphics/Graphic.h"

namespace engine {

Graphic* BaseMeshEffect::graphic() const {
    return GetComponent<Graphic>();
}

void BaseMeshEffect::GraphicDirty() const {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void Shadow::SetEffectColor(const Color& c) {
    if (c == effectColor_) return;
    effectColor_ = c;
    GraphicDirty();
}

void Shadow::SetEffectDistance(const Vec2& d) {
    // Clamped before the comparison: with x at 600, setting 900 and the same y marks nothing.
    Vec2 v(std::clamp(d.x, -600.0f, 600.0f), std::clamp(d.y, -600.0f, 600.0f));
    if (v == effectDistance_) return;
    effectDistance_ = v;
    GraphicDirty();
}

void Shadow::SetUseGraphicAlpha(bool v) {
    if (v == useGraphicAlpha_) return;
    useGraphicAlpha_ = v;
    GraphicDirty();
}

}  // namespace engine
