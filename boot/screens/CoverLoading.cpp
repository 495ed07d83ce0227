/*
 * Saves a canvas's sorting and its raycaster's enabled flag when loading starts, applies the
 * shared cover values, and restores them when loading ends. One static event carries both signals,
 * and a component hears them only between its OnEnable and OnDisable. curCanvas doubles as the on
 * flag, so a repeated start or an end without a start changes nothing.
 */
#include "boot/screens/CoverLoading.h"

#include "engine/scene/GameObject.h"

void CoverLoading::ResetStatics() {
    s_onLoadingCallBack.RemoveAllListeners();
    curLayerName = "loading";
    curLayerOrder = 3000;
    curInteractable = false;
}

void CoverLoading::OnEnable() {
    engine::Ref<CoverLoading> self(this);
    joined_ = s_onLoadingCallBack.AddListener([self](bool finish) {
        if (self) self->OnLoading(finish);
    });
}

void CoverLoading::OnDisable() {
    s_onLoadingCallBack.RemoveListener(joined_);
    joined_ = 0;
}

void CoverLoading::OnLoading(bool finish) {
    if (finish)
        OnLoadingEnd();
    else
        OnLoadingStart();
}

void CoverLoading::OnLoadingStart() {
    // A second start would save the cover's own sorting as the original, and the end could no
    // longer restore the real one.
    if (curCanvas) return;
    engine::Canvas* canvas = GetComponent<engine::Canvas>();
    engine::GraphicRaycaster* raycaster = GetComponent<engine::GraphicRaycaster>();
    if (canvas) {
        orgCanvas = engine::Ref<engine::Canvas>(canvas);
        orgOverrideSorting = canvas->overrideSorting;
        orgLayerName = canvas->sortingLayerName;
        orgLayerOrder = canvas->sortingOrder;
    } else {
        // An empty orgCanvas tells OnLoadingEnd that the canvas was added here and has to be
        // removed, not restored.
        orgCanvas.Reset();
        canvas = gameObject()->AddComponent<engine::Canvas>();
    }
    curCanvas = engine::Ref<engine::Canvas>(canvas);
    if (raycaster) {
        orgGraphicRaycaster = engine::Ref<engine::GraphicRaycaster>(raycaster);
        orgInteractable = raycaster->enabled();
        curGraphicRaycaster = orgGraphicRaycaster;
    } else {
        orgGraphicRaycaster.Reset();
        curGraphicRaycaster.Reset();
    }
    canvas->overrideSorting = true;
    canvas->sortingLayerName = curLayerName;
    canvas->sortingOrder = curLayerOrder;
    // Without a raycaster on the object only the sorting changes; none is added.
    if (curGraphicRaycaster) curGraphicRaycaster->SetEnabled(curInteractable);
}

void CoverLoading::OnLoadingEnd() {
    if (!curCanvas) return;
    if (engine::Canvas* own = orgCanvas.Get()) {
        own->overrideSorting = orgOverrideSorting;
        own->sortingLayerName = orgLayerName;
        own->sortingOrder = orgLayerOrder;
    } else {
        // Removed at once, so a cover started again in this frame does not
        // take the added canvas for the object's own.
        gameObject()->RemoveComponent(curCanvas.Get());
    }
    if (engine::GraphicRaycaster* own = orgGraphicRaycaster.Get()) own->SetEnabled(orgInteractable);
    curCanvas.Reset();
    curGraphicRaycaster.Reset();
    orgCanvas.Reset();
    orgGraphicRaycaster.Reset();
}
