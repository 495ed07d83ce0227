/*
 * Small components that start animations on start, on a key release or when an earlier clip stops.
 * The stopping is noticed by polling IsPlaying in Update, and a missing animator or animation
 * turns the calls into no-ops.
 */
#include "devtools/testcomponents/anim/ClipStarters.h"

#include "engine/app/Input.h"

using engine::Input;
using engine::KeyCode;

void TestAnimator::Start() { animator = Model ? Model->GetComponent<engine::Animator>() : nullptr; }

void TestAnimator::Update() {
    if (!animator) return;
    if (Input::GetKeyUp(KeyCode::J)) animator->SetTrigger("die");
    else if (Input::GetKeyUp(KeyCode::K)) animator->SetTrigger("behit");
}

void TwoClipStarter::Start() {
    ani = gameObject()->GetComponent<engine::Animation>();
    if (ani) ani->Play(first_);
    isP = true;
}

void TwoClipStarter::Update() {
    // isP allows the switch once; without it the second clip would be started again in each later
    // frame, since the first no longer plays.
    if (!ani || !isP || ani->IsPlaying(first_)) return;
    ani->Play(second_);
    if (engine::AnimationState* state = ani->GetClip(second_)) state->speed = 4;
    isP = false;
}

void aniController_Login::Start() {
    if (ani) ani->Play("Login");
}

void aniController_Win::Start() {
    if (ani) ani->Play("UI_Win");
}

void aniController_Win::Update() {
    if (!ani || ani->IsPlaying("UI_Win")) return;
    const engine::AnimationState* state = ani->GetClip("UI_Win");
    if (state && state->normalizedTime < 1) ani->Play("UI_Win_Loop");
}
