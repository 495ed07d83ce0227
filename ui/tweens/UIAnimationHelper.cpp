/*
 * Awake finds the object's Animation and, for button animations, hooks PlayAni to the click; Start
 * then pushes speed to the clips. Until anim is found, SetSpeed only stores the value.
 */
#include "ui/tweens/UIAnimationHelper.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

using namespace engine;

void UIAnimationHelper::Awake() {
    anim = GetComponent<Animation>();
    if (!isButtonAni) return;
    button = GetComponent<Button>();
    if (!button) {
        Log::Error("UI 动画被设置为了isButtonAni 但是没有找到button组件: " + gameObject()->name());
        return;
    }
    // The listener must not outlive the helper: it holds a weak handle.
    Ref<UIAnimationHelper> self(this);
    button->onClick.AddListener([self] {
        if (self) self->PlayAni();
    });
}

void UIAnimationHelper::PlayAni() {
    if (anim) anim->Play();
}

void UIAnimationHelper::StopAni() {
    if (anim) anim->Stop();
}

void UIAnimationHelper::SetSpeed(float newspeed) {
    speed = newspeed;
    ApplySpeed();
}

void UIAnimationHelper::ApplySpeed() {
    if (!anim) return;
    // The listed clips are const, so each is fetched again by name to get a state that can be
    // written.
    for (const AnimationState& clip : anim->clips())
        if (AnimationState* state = anim->GetClip(clip.name)) state->speed = speed;
}
