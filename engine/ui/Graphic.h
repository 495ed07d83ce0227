#pragma once
// The base of everything drawn on a canvas (texts, images, raw images): a
// colour, a material and whether pointer events stop at it. Headless, the
// values are kept for the code that animates them (fades, flip-book sheets)
// and for tests; nothing is drawn.

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic : public UIBehaviour {
public:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    const Color& color() const { return color_; }
    virtual void SetColor(const Color& color) { color_ = color; }
    // The material as set, or the shared default UI material.
    const MaterialPtr& material() const;
    void SetMaterial(MaterialPtr material) { material_ = std::move(material); }
    static const MaterialPtr& defaultGraphicMaterial();

    bool raycastTarget = true;  // Pointer events stop at this graphic.

private:
    Color color_ = Color::white();  // Tint.
    MaterialPtr material_;          // Set material, or null for the default.
};

}  // namespace engine
