#pragma once
// What a graphic hands to drawing: colour, alpha, material, the mesh it
// built last and whether it is culled. Headless, it only keeps them for
// tests to read back.

#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/ui/graphics/UIVertex.h"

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
    // The mesh as the graphic's last rebuild left it.
    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    void SetMesh(std::vector<UIVertex> vertices, std::vector<int> indices) {
        vertices_ = std::move(vertices);
        indices_ = std::move(indices);
    }
    // Drops what was handed over (the graphic went away).
    void Clear() {
        material_.reset();
        color_ = Color::white();
        vertices_.clear();
        indices_.clear();
    }

private:
    Color color_ = Color::white();  // Colour handed over.
    float alpha_ = 1.0f;            // Extra alpha.
    MaterialPtr material_;          // Material handed over.
    std::vector<UIVertex> vertices_;  // Last mesh built.
    std::vector<int> indices_;        // Its triangles.
};

}  // namespace engine
