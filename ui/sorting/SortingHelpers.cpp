/*
 * Adjusts how renderers, canvases and effects are clipped or layered among UI elements. The
 * components work independently, each finding its parts from its own object. Mask bounds are
 * handed over once at start, while queue and sorting order can be applied repeatedly. The dropdown
 * helper carries a layer name from template to copy, and the pinned effect is moved on each update
 * to a camera position stored at start.
 */
#include "ui/sorting/SortingHelpers.h"

#include "engine/app/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Canvas.h"

using namespace engine;

void UIEffectController::Start() {
    m_transform = transform();
    ui_mask = GetComponentInParent<Mask>();
    m_renderers.clear();
    for (Renderer* r : GetComponentsInChildren<Renderer>(false))
        m_renderers.emplace_back(r);
    if (!ui_mask) return;
    m_rect = ui_mask->rectTransform();
    if (!m_rect) return;
    const auto c = m_rect->GetWorldCorners();
    for (std::size_t i = 0; i < 4; ++i)
        corners[i] = c[i];
    // Corner 0 supplies both minima, corner 3 the right edge and corner 1 the top: a rect from (0,
    // 0) to (4, 2) gives 0, 0, 4, 2. This relies on the rect not being rotated.
    m_MinX = corners[0].x;
    m_MinY = corners[0].y;
    m_MaxX = corners[3].x;
    m_MaxY = corners[1].y;
    for (const auto& r : m_renderers) {
        if (!r) continue;
        // The first shared material decides for the whole renderer. Testing it before materials()
        // avoids creating instances for renderers that do not use the bounds.
        const auto& shared = r->sharedMaterials();
        if (shared.empty() || !shared[0] || !shared[0]->HasProperty("_MinX")) continue;
        // The renderer's own instances, so other users of the shared
        // materials are not clipped.
        for (const MaterialPtr& m : r->materials()) {
            if (!m) continue;
            m->SetFloat("_MinX", m_MinX);
            m->SetFloat("_MinY", m_MinY);
            m->SetFloat("_MaxX", m_MaxX);
            m->SetFloat("_MaxY", m_MaxY);
        }
    }
}

void SZUIRenderQueue::Apply() {
    if (auto* r = GetComponent<Renderer>())
        if (const MaterialPtr& m = r->sharedMaterial()) m->SetRenderQueue(renderQueue);
    // Disabling the component ends its Update calls; outside play mode the flag has no effect and
    // the queue keeps being applied.
    if (runOnlyOnce && Application::isPlaying) SetEnabled(false);
}

void SetSortingOrder::Apply() {
    if (setChild) {
        for (Renderer* r : GetComponentsInChildren<Renderer>(true))
            r->SetSortingOrder(setOrder);
        return;
    }
    if (auto* r = GetComponent<Renderer>()) r->SetSortingOrder(setOrder);
}

void DropdownWalkAround::Awake() {
    auto* canvas = GetComponent<Canvas>();
    // The object's name tells template from copy, so a copy must be named differently by the time
    // Awake runs. An empty recorded layer leaves the copy's canvas unchanged.
    if (gameObject()->name() == "Template") {
        if (canvas) sortingLayerName = canvas->sortingLayerName;
        return;
    }
    if (!sortingLayerName.empty() && canvas) canvas->sortingLayerName = sortingLayerName;
}

namespace Utils {

void EffectNameForUI::Start() {
    m_transform = transform();
    top = transform()->root();
    if (GameObject* camera = GameObject::Find("UICamera")) {
        UICameraPos = camera->transform()->position();
        gameObject()->SetLayer(kUILayer);
    }
}

void EffectNameForUI::Update() {
    // The root is the one found in Start, but its name is compared on each update.
    if (!top || !m_transform || top->gameObject()->name() == "AvatarView") return;
    m_transform->SetPositionAndRotation(UICameraPos, Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace Utils
