#include "engine/ui/graphics/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasUpdateRegistry.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine {

Graphic::Graphic(const Graphic& other)
    : UIBehaviour(other),
      raycastTarget(other.raycastTarget),
      color_(other.color_),
      material_(other.material_) {}

void Graphic::SetColor(const Color& color) {
    if (color == color_) return;
    color_ = color;
    SetVerticesDirty();
}

const MaterialPtr& Graphic::defaultGraphicMaterial() {
    static const MaterialPtr material = std::make_shared<Material>("Default UI Material");
    return material;
}

const MaterialPtr& Graphic::material() const {
    return material_ ? material_ : defaultGraphicMaterial();
}

void Graphic::SetMaterial(MaterialPtr material) {
    if (material == material_) return;
    material_ = std::move(material);
    SetMaterialDirty();
}

CanvasRenderer* Graphic::canvasRenderer() {
    if (auto* cr = GetComponent<CanvasRenderer>()) return cr;
    return gameObject()->AddComponent<CanvasRenderer>();
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>(true);
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty() {
    if (IsActive()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::SetVerticesDirty() {
    if (!IsActive()) return;
    verticesDirty_ = true;
    CanvasUpdateRegistry::Of(*gameObject()->world()).RegisterGraphicRebuild(this);
}

void Graphic::SetMaterialDirty() {
    if (!IsActive()) return;
    materialDirty_ = true;
    CanvasUpdateRegistry::Of(*gameObject()->world()).RegisterGraphicRebuild(this);
}

void Graphic::Rebuild() {
    if (verticesDirty_) {
        verticesDirty_ = false;
        UpdateGeometry();
    }
    if (materialDirty_) {
        materialDirty_ = false;
        UpdateMaterial();
    }
}

void Graphic::UpdateMaterial() {
    CanvasRenderer* cr = canvasRenderer();
    cr->SetMaterial(material());
    cr->SetColor(color_);
}

bool Graphic::Raycast(const Vec2& screenPoint, const Camera* eventCamera) const {
    if (!IsActive()) return false;
    if (!RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera))
        return false;
    for (Transform* t = transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
            if (!filter) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
            if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
        }
    }
    return true;
}

void Graphic::OnEnable() {
    SetAllDirty();
}

void Graphic::OnDisable() {
    if (auto* cr = GetComponent<CanvasRenderer>()) cr->Clear();
    if (gameObject()->activeInHierarchy()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

}  // namespace engine
