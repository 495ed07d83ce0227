/*
 * Marks graphics dirty when the mask changes and answers the raycaster's hit test from its own
 * rect.
 */
#include "engine/ui/graphics/Mask.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Mask::SetShowMaskGraphic(bool v) {
    if (v == showMaskGraphic_) return;
    showMaskGraphic_ = v;
    if (Graphic* g = graphic()) g->SetMaterialDirty();
}

bool Mask::IsRaycastLocationValid(const Vec2& screenPoint, const Camera* eventCamera) const {
    // An inactive mask refuses nothing, so points outside its rect can be hit again.
    if (!IsActive()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

void Mask::MaterialsDirty() {
    for (Graphic* g : GetComponentsInChildren<Graphic>(false))
        g->SetMaterialDirty();
}

}  // namespace engine
