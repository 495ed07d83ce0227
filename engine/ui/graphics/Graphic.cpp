/*
 * Builds the mesh and material state of a UI rectangle for the CanvasRenderer on the same object,
 * and decides whether a screen point hits it. Setters only flag what changed and register the
 * graphic with the world's update registry; Rebuild then does the flagged work, so several changes
 * before it cost one pass. An inactive graphic flags nothing, which is why OnEnable flags
 * everything. Component and canvas lookups are cached against version counters that tell when to
 * look again.
 */
#include "engine/ui/graphics/Graphic.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIRoles.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasUpdateRegistry.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/graphics/Shadow.h"
#include "engine/ui/graphics/VertexHelper.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine {

namespace {

// The collector a rebuild fills. It outlives the rebuild (scripts that are
// handed it in a mesh callback hold a pointer), and a rebuild started from
// inside another one (a callback that forces the canvases) takes the next
// one, so nothing is cleared under a running rebuild.
class VertexHelperPool {
public:
    // Helpers are held by pointer, so growing the list for a nested rebuild leaves the outer one's
    // reference valid. An outer rebuild uses helper 0 and one nested in it helper 1; once both
    // have left, the next uses helper 0 again.
    VertexHelper& Enter() {
        if (depth_ == helpers_.size()) helpers_.push_back(std::make_unique<VertexHelper>());
        return *helpers_[depth_++];
    }
    void Leave() { --depth_; }

private:
    std::vector<std::unique_ptr<VertexHelper>> helpers_;  // One per nesting level.
    std::size_t depth_ = 0;                               // Rebuilds running now.
};

VertexHelperPool& Pool() {
    static VertexHelperPool pool;
    return pool;
}

}  // namespace

// The dirty flags and the cached renderer and canvas are left out, since they belong to the
// source's own object.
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
    // Compares pointers, so setting the same material again after editing it in place flags
    // nothing. Null is accepted and brings back the default material.
    if (material == material_) return;
    material_ = std::move(material);
    SetMaterialDirty();
}

void Graphic::KnowComponents() const {
    const GameObject* go = gameObject();
    // Scans again only when the object's component version has moved. The scan keeps the first
    // renderer it meets, while a single modifier anywhere is enough to set the flag.
    if (componentsKnown_ && componentsVersion_ == go->componentVersion()) return;
    renderer_ = nullptr;
    hasMeshModifiers_ = false;
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (!renderer_) renderer_ = dynamic_cast<CanvasRenderer*>(c);
        if (dynamic_cast<IMeshModifier*>(c)) hasMeshModifiers_ = true;
    }
    componentsVersion_ = go->componentVersion();
    componentsKnown_ = true;
}

CanvasRenderer* Graphic::canvasRenderer() {
    KnowComponents();
    if (renderer_) return renderer_;
    return gameObject()->AddComponent<CanvasRenderer>();
}

// Finds the nearest canvas at or above this object. The answer is kept, even when there is none,
// until the hierarchy generation changes.
Canvas* Graphic::canvas() const {
    const std::uint64_t now = World::hierarchyGeneration();
    if (canvasGeneration_ != now) {
        // Rects keep their canvas among their roles; other transforms are asked.
        canvas_ = nullptr;
        for (const Transform* t = transform(); t && !canvas_; t = t->parent())
            canvas_ = t->isRectTransform() ? static_cast<const RectTransform*>(t)->roles().canvas
                                           : t->gameObject()->GetComponent<Canvas>();
        canvasGeneration_ = now;
    }
    return canvas_;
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
    // Registering alone isn't enough: Rebuild skips work whose flag is not set.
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
        // Cleared before the work, so a change made by a callback during it stays flagged instead
        // of being wiped afterwards.
        verticesDirty_ = false;
        UpdateGeometry();
    }
    if (materialDirty_) {
        materialDirty_ = false;
        UpdateMaterial();
    }
}

void Graphic::UpdateGeometry() {
    VertexHelperPool& pool = Pool();
    VertexHelper& vh = pool.Enter();
    // Gives the helper back on an exception too; otherwise depth_ would stay raised and later
    // rebuilds would take ever deeper helpers.
    struct Leave {
        VertexHelperPool& pool;
        ~Leave() { pool.Leave(); }
    } leave{pool};
    vh.Clear();
    const RectTransform* rt = rectTransform();
    // A negative width or height leaves the mesh empty, but the modifiers below still run on it.
    // Zero passes.
    if (rt && rt->rect().width >= 0.0f && rt->rect().height >= 0.0f) OnPopulateMesh(vh);
    GameObject* go = gameObject();
    KnowComponents();
    for (std::size_t i = 0; hasMeshModifiers_ && i < go->ComponentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        auto* modifier = dynamic_cast<IMeshModifier*>(c);
        if (!modifier) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
        modifier->ModifyMesh(vh);
    }
    // Handed over even when empty, so an outdated mesh doesn't stay in the renderer.
    canvasRenderer()->SetMesh(vh.vertices(), vh.indices());
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const RectTransform::Rect r = rt->rect();
    const Color32 c = ToColor32(color_);
    // Corners run bottom-left, top-left, top-right, bottom-right. A rect at (-50, -25) sized 100
    // by 50 ends at (50, 25). The two triangles share the diagonal from 0 to 2 and wind the same
    // way.
    vh.AddVert(Vec3(r.x, r.y, 0.0f), c, Vec4(0, 0, 0, 0));
    vh.AddVert(Vec3(r.x, r.y + r.height, 0.0f), c, Vec4(0, 1, 0, 0));
    vh.AddVert(Vec3(r.x + r.width, r.y + r.height, 0.0f), c, Vec4(1, 1, 0, 0));
    vh.AddVert(Vec3(r.x + r.width, r.y, 0.0f), c, Vec4(1, 0, 0, 0));
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

Vec2 Graphic::PixelAdjustPoint(const Vec2& point) const {
    const Canvas* c = canvas();
    if (!c || !c->pixelPerfect || c->renderMode() == RenderMode::WorldSpace || c->scaleFactor() == 0.0f)
        return point;
    // Screen-space canvases put world units on screen pixels: snap there.
    const Vec3 world = transform()->TransformPoint(Vec3(point, 0.0f));
    // A world x of 10.4 becomes 10 and 10.6 becomes 11; z is kept as it was.
    const Vec3 snapped(std::round(world.x), std::round(world.y), world.z);
    const Vec3 local = transform()->InverseTransformPoint(snapped);
    return {local.x, local.y};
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
    // Filters are asked from this object up to the root, past any canvas on the way, and a single
    // refusal is enough to miss.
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
    KnowComponents();
    // Uses the field because canvasRenderer() would add a renderer just to clear it.
    if (renderer_) renderer_->Clear();
    // Marked directly, as SetLayoutDirty does nothing for an inactive graphic.
    if (gameObject()->activeInHierarchy()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

}  // namespace engine
