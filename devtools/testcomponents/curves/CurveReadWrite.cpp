/*
 * Writes the dodge curves into the clips on request and fires paired animator triggers from
 * buttons. The copy button changes clip data only; the other buttons play whatever the clips hold
 * at that moment, so new curve values show after a fresh copy.
 */
#include "devtools/testcomponents/curves/CurveReadWrite.h"

#include "engine/gui/GUI.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

// Reads Curve unchecked, so it must be set before the call; OnGUI returns early without it.
void CurveReadWrite::CopyCurves() {
    const engine::AnimationCurve* displacement[4] = {&Curve->Phase_1_Displacement, &Curve->Phase_2_Displacement,
                                                     &Curve->Phase_3_Displacement, &Curve->Phase_4_Displacement};
    const engine::AnimationCurve* height[4] = {&Curve->Phase_1_Height, &Curve->Phase_2_Height,
                                               &Curve->Phase_3_Height, &Curve->Phase_4_Height};
    engine::AnimationClip* clips[4] = {curve1.get(), curve2.get(), curve3.get(), curve4.get()};
    for (int k = 0; k < 4; ++k) {
        // An unassigned clip is skipped and the other phases are still copied.
        if (!clips[k]) continue;
        clips[k]->SetCurve("jump", "Transform", "localPosition.x", *displacement[k]);
        clips[k]->SetCurve("jump", "Transform", "localPosition.y", *height[k]);
    }
}

void CurveReadWrite::OnGUI() {
    if (!Curve || !jumpAnimator) return;
    using engine::GUI;
    using engine::Rect;
    engine::Animator* own = gameObject()->GetComponent<engine::Animator>();
    // This object's own animator is optional, while jumpAnimator was checked on entry.
    const auto play = [&](const char* ownTrigger, const char* jumpTrigger) {
        if (own) own->SetTrigger(ownTrigger);
        jumpAnimator->SetTrigger(jumpTrigger);
    };
    if (GUI::Button(Rect(30, 30, 150, 30), "读取游戏现有配置")) {
        CopyCurves();
        engine::Log::Info("读取成功");
    }
    if (GUI::Button(Rect(30, 70, 100, 30), "恢复")) play("return", "gostate");
    if (GUI::Button(Rect(30, 110, 100, 30), "第1段")) play("curve1", "jump1");
    if (GUI::Button(Rect(30, 150, 100, 30), "第2段")) play("curve2", "jump2");
    if (GUI::Button(Rect(30, 190, 100, 30), "第3段")) play("curve3", "jump3");
    if (GUI::Button(Rect(30, 230, 100, 30), "第4段")) play("curve4", "jump4");
}
