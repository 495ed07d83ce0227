/*
 * The outline is rebuilt from scratch in each gizmo pass: MaskableGraphics gathers the graphics,
 * and OnDrawGizmos drops those that fail a test and draws four edges for the rest.
 */
#include "devtools/testcomponents/harness/TestUIScene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/canvas/Canvas.h"

std::vector<engine::Graphic*> TestUIScene::MaskableGraphics() {
    std::vector<engine::Graphic*> found;
    engine::World* world = engine::World::Current();
    if (!world) return found;
    world->VisitObjects(
        [&](engine::GameObject* go) {
            for (engine::Graphic* g : go->GetComponents<engine::Graphic>()) found.push_back(g);
            return true;
        },
        false);
    return found;
}

void TestUIScene::OnDrawGizmos() {
    for (engine::Graphic* g : MaskableGraphics()) {
        if (!g->raycastTarget) continue;
        engine::Transform* root = g->transform()->root();
        // Just the topmost object is asked for a canvas, so a graphic whose canvas sits lower in
        // the hierarchy gets no outline.
        const auto* canvas = root ? root->gameObject()->GetComponent<engine::Canvas>() : nullptr;
        if (!canvas || !canvas->enabled()) continue;
        const engine::RectTransform* rect = g->rectTransform();
        if (!rect) continue;
        _fourCorners = rect->GetWorldCorners();
        engine::Gizmos::color = engine::Color::blue();
        // The modulo closes the outline: for i = 3 the edge runs from corner 3 back to corner 0.
        for (int i = 0; i < 4; ++i) engine::Gizmos::DrawLine(_fourCorners[i], _fourCorners[(i + 1) % 4]);
    }
}
