/*
 * Tests a screen point against the graphics of one canvas and appends the hits to a list that
 * other raycasters may share. Collect lists the graphics in draw order, and a graphic's index in
 * that list becomes the depth of its hit. The camera is worked out once per call and goes into
 * each hit.
 */
#include "engine/ui/events/GraphicRaycaster.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/graphics/Graphic.h"

namespace engine {

namespace {

// Graphics of the canvas subtree in draw order (pre-order), stopping at
// nested canvases.
void Collect(GameObject* go, bool isRoot, std::vector<Graphic*>& out) {
    if (!go->activeInHierarchy()) return;
    // The root carries the canvas being tested, so without this exemption the walk would end at
    // once.
    if (!isRoot && go->GetComponent<Canvas>()) return;
    for (Graphic* g : go->GetComponents<Graphic>())
        out.push_back(g);
    for (Transform* c : go->transform()->children())
        Collect(c->gameObject(), false, out);
}

}  // namespace

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || canvas->renderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
    // With no camera set, only a world-space canvas falls back to the main one.
    if (Camera* cam = canvas->worldCamera.Get()) return cam;
    return canvas->renderMode() == RenderMode::WorldSpace ? Camera::main() : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& event, std::vector<RaycastResult>& results) const {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !IsActive()) return;
    Camera* cam = eventCamera();
    std::vector<Graphic*> graphics;
    Collect(gameObject(), true, graphics);
    std::vector<RaycastResult> hits;
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        Graphic* g = graphics[i];
        if (!g->raycastTarget || !g->IsActive()) continue;
        if (auto* cr = g->GetComponent<CanvasRenderer>(); cr && cr->cull) continue;
        if (!g->Raycast(event.position, cam)) continue;
        RaycastResult r;
        r.gameObject = Ref<GameObject>(g->gameObject());
        r.screenPosition = event.position;
        // Skipped graphics count too: hits on the second and fifth graphics get depths 1 and 4,
        // and 4 is listed first.
        r.depth = static_cast<int>(i);
        r.sortingOrder = canvas->sortingOrder;
        r.sortingLayer = SortingLayer::GetLayerValueFromID(canvas->sortingLayerID());
        r.eventCamera = Ref<Camera>(cam);
        hits.push_back(std::move(r));
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& a, const auto& b) { return a.depth > b.depth; });
    // Entries already in the list keep their places.
    results.insert(results.end(), hits.begin(), hits.end());
}

}  // namespace engine
