#pragma once
// Copies the four dodge-curve phases into animation clips and offers GUI
// buttons that play them, to watch the motion on a model.

#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/gui/GuiPass.h"
#include "engine/scene/GameBehaviour.h"
#include "presentation/model/DataHolders.h"

class CurveReadWrite : public engine::GameBehaviour, public engine::GuiDrawer {
public:
    Brisel::DodgeCurve* Curve = nullptr;                // The curves shown; set in the scene.
    engine::Animator* jumpAnimator = nullptr;           // Animator of the model playing the clips.
    std::shared_ptr<engine::AnimationClip> curve1;      // Receives phase 1.
    std::shared_ptr<engine::AnimationClip> curve2;      // Receives phase 2.
    std::shared_ptr<engine::AnimationClip> curve3;      // Receives phase 3.
    std::shared_ptr<engine::AnimationClip> curve4;      // Receives phase 4.

    void OnGUI() override;
    // Each phase's displacement to "jump" localPosition.x, its height to localPosition.y.
    void CopyCurves();
};
