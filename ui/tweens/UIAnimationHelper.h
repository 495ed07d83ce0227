#pragma once
// Plays and stops the clip animation of its object at a speed, and can
// start it on every click of the object's button.

#include "engine/anim/Animation.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/ui/controls/Button.h"

class UIAnimationHelper : public engine::GameBehaviour {
public:
    void Awake() override;
    void Start() override { ApplySpeed(); }

    void PlayAni();
    void StopAni();
    void SetSpeed(float newspeed);

    engine::Ref<engine::Animation> anim;  // The animation of the same object.
    float speed = 1.0f;                   // Playback speed of every clip.
    bool isButtonAni = false;             // Start the animation on each click of the button.
    engine::Ref<engine::Button> button;   // The button of the same object, when isButtonAni.

private:
    void ApplySpeed();
};
