#pragma once
// The boot panel: a progress bar that creeps toward a target while start-up
// runs, shows raw download fractions while files download, and the current
// tip. It listens to listenermgr while it is enabled.

#include <array>

#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Object.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Text.h"

class PanelBoot : public engine::GameBehaviour {
public:
    engine::Ref<engine::Image> Proc_Image;  // The bar; its fill is what the player sees.
    engine::Ref<engine::Text> Tip_Text;     // The tip line.
    float Proc_Percent = 0;                 // The creeping bar value.
    float targetProcPercent = 0;            // Where the bar creeps toward (0 to 1).
    float targetAllProPercent = 0.9f;       // Ceiling of the creep.
    float updateVal = 0.006f;               // Creep step.
    float proc_Load = 0;                    // Last download fraction shown.
    float fillAmount = 0;                   // Fill saved when download progress takes over.
    bool isResLoading = false;              // Download progress is shown.
    bool isStopUpdate = false;              // The creep is paused.

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;

    void OnLuaAddTick(float points);
    void OnLuaTick(float percent);
    void OnProgress(float fraction);
    void OnSetData(float unused);
    void OnShowTips(const std::string& text);
    void OnStopUpdate(bool isStop);
    void OnLuaComplete();
    void SetData(float per);

private:
    float Fill() const;
    void SetFill(float value);
    void RaiseTarget(float candidate);
    std::array<engine::UIEvent<>::ListenerId, 7> subscriptions_{};  // Handlers on listenermgr.mgr.
};
