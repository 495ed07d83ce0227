/*
 * Keeps the transform scale of a screen-space root canvas equal to its scale factor, finds the
 * outermost canvas by walking up the parents, and maps the sorting layer between its stored name
 * and an id. The mode and scale setters store their value first and then go through ApplyScale,
 * which leaves nested and world-space canvases alone.
 */
#include "engine/ui/canvas/Canvas.h"

#include "engine/log/Log.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/CanvasUpdateRegistry.h"

namespace engine {

void Canvas::SetRenderMode(RenderMode mode) {
    renderMode_ = mode;
    ApplyScale();
}

void Canvas::SetScaleFactor(float factor) {
    // Written as a negated test so that NaN is refused too.
    if (!(factor > 0.0f)) {
        Log::Error("Canvas '" + name() + "': scaleFactor must be above 0, got " + std::to_string(factor));
        return;
    }
    scaleFactor_ = factor;
    ApplyScale();
}

void Canvas::ApplyScale() {
    if (renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
    transform()->SetLocalScale(Vec3(scaleFactor_, scaleFactor_, 1.0f));
}

int Canvas::sortingLayerID() const {
    return SortingLayer::NameToID(sortingLayerName);
}

void Canvas::SetSortingLayerID(int id) {
    sortingLayerName = SortingLayer::IsValid(id) ? SortingLayer::IDToName(id) : "Default";
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // Doesn't stop at the first canvas found: the last hit is the outermost.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::ForceUpdateCanvases() {
    if (CanvasUpdateRegistry* registry = CanvasUpdateRegistry::Current()) registry->PerformUpdate();
}

}  // namespace engine
