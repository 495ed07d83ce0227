/*
 * Resolves a graphic's material, falling back to a shared default.
 */
#include "engine/ui/Graphic.h"

namespace engine {

// Built on the first call and shared from then on.
const MaterialPtr& Graphic::defaultGraphicMaterial() {
    static const MaterialPtr material = std::make_shared<Material>("Default UI Material");
    return material;
}

const MaterialPtr& Graphic::material() const {
    return material_ ? material_ : defaultGraphicMaterial();
}

}  // namespace engine
