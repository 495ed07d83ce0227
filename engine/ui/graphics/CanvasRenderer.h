#pragma once
// What a graphic hands to drawing: colour, alpha, material and whether it
// is culled. Headless, it only keeps them for tests to read back.

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class CanvasRenderer : public Component {
public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float GetAlpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a; }
    const MaterialPtr& GetMaterial() const { return material_; }
    void SetMaterial(MaterialPtr m) { material_ = std::move(m); }
    bool cull = false;  // Not drawn (outside its mask).
    // Drops what was handed over (the graphic went away).
    void Clear() {
        material_.reset();
        color_ = Color::white();
    }

private:
    Color color_ = Color::white();  // Colour handed over.
    float alpha_ = 1.0f;            // Extra alpha.
    MaterialPtr material_;          // Material handed over.
};

}  // namespace engine
