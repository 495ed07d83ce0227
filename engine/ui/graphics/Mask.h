#pragma once
// Clips the graphics below it to its rect: nothing outside the rect is
// drawn or hit by pointer events. Descendants find it with
// GetComponentInParent<Mask>(). Its own graphic is drawn only with
// showMaskGraphic.

#include "engine/scene/GameObject.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/graphics/Graphic.h"

namespace engine {

class Mask : public UIBehaviour, public ICanvasRaycastFilter {
public:
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool v);
    // The graphic on the same object, which gives the mask its shape.
    Graphic* graphic() const { return GetComponent<Graphic>(); }
    // Enabled, active and with a graphic.
    bool MaskEnabled() const { return IsActive() && graphic() != nullptr; }

    bool IsRaycastLocationValid(const Vec2& screenPoint, const Camera* eventCamera) const override;

    void OnEnable() override { MaterialsDirty(); }
    void OnDisable() override { MaterialsDirty(); }

private:
    // The masked graphics draw differently when the mask comes or goes.
    void MaterialsDirty();

    bool showMaskGraphic_ = true;  // Draw the mask's own graphic.
};

}  // namespace engine
