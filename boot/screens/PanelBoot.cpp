/*
 * Drives one progress bar from two sources, with isResLoading choosing between them. Normally
 * FixedUpdate creeps Proc_Percent upward, faster while it is behind the target that the tick
 * events raise. A progress fraction of 0 saves the current fill and hands the bar to the download
 * values, until OnSetData restores the saved fill and the creep goes on from there. Events arrive
 * through listenermgr between OnEnable and OnDisable.
 */
#include "boot/screens/PanelBoot.h"

#include <algorithm>

#include "boot/update/ResTipsString.h"
#include "boot/startup/listenermgr.h"
#include "engine/scene/World.h"

float PanelBoot::Fill() const {
    return Proc_Image ? Proc_Image->fillAmount() : 0.0f;
}

void PanelBoot::SetFill(float value) {
    if (Proc_Image) Proc_Image->SetFillAmount(value);
}

void PanelBoot::OnEnable() {
    SetFill(0);
    isResLoading = false;
    isStopUpdate = false;
    targetAllProPercent = 0.9f;
    updateVal = 0.006f;
    Proc_Percent = 0.065f;
    proc_Load = 0.065f;
    fillAmount = 0;
    targetProcPercent = 0;
    listenermgr& m = listenermgr::mgr;
    // The handlers hold a weak handle: a panel destroyed without being
    // disabled first leaves handlers that do nothing.
    engine::Ref<PanelBoot> self(this);
    // OnDisable removes these by index, so the order here must match the order there.
    subscriptions_ = {
        m.luaAddTick.AddListener([self](float v) {
            if (self) self->OnLuaAddTick(v);
        }),
        m.luatick.AddListener([self](float v) {
            if (self) self->OnLuaTick(v);
        }),
        m.hotUpdateTick.AddListener([self](float v) {
            if (self) self->OnProgress(v);
        }),
        m.setdata.AddListener([self](float v) {
            if (self) self->OnSetData(v);
        }),
        m.tipsAction.AddListener([self](std::string t) {
            if (self) self->OnShowTips(t);
        }),
        m.luacomplete.AddListener([self] {
            if (self) self->OnLuaComplete();
        }),
        m.stopUpdateProgress.AddListener([self](bool v) {
            if (self) self->OnStopUpdate(v);
        }),
    };
    SetFill(Proc_Percent);
    if (Tip_Text) Tip_Text->SetText(Utils::ResTipsString::GetTips(1001));
}

void PanelBoot::OnDisable() {
    listenermgr& m = listenermgr::mgr;
    m.luaAddTick.RemoveListener(subscriptions_[0]);
    m.luatick.RemoveListener(subscriptions_[1]);
    m.hotUpdateTick.RemoveListener(subscriptions_[2]);
    m.setdata.RemoveListener(subscriptions_[3]);
    m.tipsAction.RemoveListener(subscriptions_[4]);
    m.luacomplete.RemoveListener(subscriptions_[5]);
    m.stopUpdateProgress.RemoveListener(subscriptions_[6]);
    subscriptions_ = {};
}

void PanelBoot::Start() {
    Proc_Percent = 0.065f;
    SetFill(0.065f);
}

void PanelBoot::FixedUpdate() {
    if (isStopUpdate || isResLoading) return;
    // Tested before the step is added, so the value can end slightly above the ceiling, by less
    // than one step.
    if (Proc_Percent <= targetAllProPercent) {
        // Up to the target a step is 0.006; past it the bar still moves, but by 0.0036, so it does
        // not seem stuck when no tick arrives.
        Proc_Percent += Proc_Percent <= targetProcPercent ? updateVal : updateVal * 0.6f;
        // The creep may only push the bar forward, so a fill that is already higher stays.
        if (Proc_Percent > Fill()) SetFill(Proc_Percent);
    }
    fillAmount = Fill();
}

// The target only rises: a lower or equal candidate is ignored, and a higher one is limited to 1.
void PanelBoot::RaiseTarget(float candidate) {
    if (candidate > targetProcPercent) targetProcPercent = std::clamp(candidate, 0.0f, 1.0f);
}

void PanelBoot::OnLuaAddTick(float points) {
    // Points are hundredths: a target of 0.2 plus 5 points becomes 0.25.
    RaiseTarget((targetProcPercent * 100 + points) / 100);
}

void PanelBoot::OnLuaTick(float percent) {
    RaiseTarget(percent / 100);
}

void PanelBoot::OnProgress(float fraction) {
    // Further zeros during the same download are skipped here, or they would overwrite the saved
    // fill with a download value.
    if (fraction == 0 && !isResLoading) {
        proc_Load = 0.065f;
        isResLoading = true;
        fillAmount = Fill();
        SetFill(0.065f);
    }
    // After the reset, a fraction of 0.03 is below 0.065 and leaves the bar alone, while 0.1 is
    // shown. Later fractions must not fall below the last one shown, so the bar does not run
    // backward.
    if (fraction >= proc_Load) {
        proc_Load = fraction;
        SetFill(fraction);
    }
}

void PanelBoot::OnSetData(float) {
    isResLoading = false;
    // The creep must restart from the restored fill, or its next step would start from a different
    // value than the bar shows.
    Proc_Percent = fillAmount;
    SetFill(fillAmount);
}

void PanelBoot::OnShowTips(const std::string& text) {
    if (Tip_Text) Tip_Text->SetText(text);
}

void PanelBoot::OnStopUpdate(bool isStop) {
    isStopUpdate = isStop;
}

void PanelBoot::OnLuaComplete() {
    if (engine::World* w = engine::World::Current()) w->Destroy(this);
}

void PanelBoot::SetData(float per) {
    RaiseTarget(per);
}
