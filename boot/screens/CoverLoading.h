#pragma once
// Lifts a UI canvas above everything else and blocks its input while the
// scripts load something: OnLoadingCallBack(false) covers every enabled
// CoverLoading, OnLoadingCallBack(true) uncovers them. Each cover keeps the
// canvas and raycaster state it found, and puts it back at the end.

#include <string>

#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Object.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/events/GraphicRaycaster.h"

class CoverLoading : public engine::GameBehaviour {
public:
    // OnLoading of every enabled cover.
    static inline engine::UIEvent<bool> s_onLoadingCallBack;
    // What a cover sets (the scripts read and write them).
    static inline std::string curLayerName = "loading";
    static inline int curLayerOrder = 3000;
    static inline bool curInteractable = false;

    // The object's own canvas and its sorting before the cover.
    engine::Ref<engine::Canvas> orgCanvas;
    bool orgOverrideSorting = false;
    std::string orgLayerName;
    int orgLayerOrder = 0;
    // The object's own raycaster and its enabled flag before the cover. Kept
    // per cover: two covers over different canvases must each get their own
    // state back.
    engine::Ref<engine::GraphicRaycaster> orgGraphicRaycaster;
    bool orgInteractable = false;
    // What the cover uses; curCanvas set means the cover is on.
    engine::Ref<engine::Canvas> curCanvas;
    engine::Ref<engine::GraphicRaycaster> curGraphicRaycaster;

    // false: a loading starts (cover); true: it ended (uncover).
    static void OnLoadingCallBack(bool finish) { s_onLoadingCallBack.Invoke(finish); }
    // Back to the defaults; drops every joined cover (tests).
    static void ResetStatics();

    void OnLoading(bool finish);
    void OnLoadingStart();
    void OnLoadingEnd();

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::UIEvent<bool>::ListenerId joined_ = 0;  // In s_onLoadingCallBack while enabled.
};
