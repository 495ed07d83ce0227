/*
 * Drives the pivot's local rotation from a noise shake that is created on entering the action and
 * dropped on leaving it, in either play direction; each update overwrites the rotation.
 */
#include "presentation/shake/ShakeAction.h"

#include "engine/scene/Time.h"

void ShakeAction::EnterInit() {
    if (union_)
        shakeInstance.emplace(union_->eulerAmplitude, union_->frequency, union_->attenuationCurve, duration,
                              engine::Time::time());
    if (engine::Transform* pivot = shakeTrans.Get()) pivot->SetLocalEulerAngles(engine::Vec3(0.0f));
}

void ShakeAction::UpdateTime(float time, float) {
    engine::Transform* pivot = shakeTrans.Get();
    if (shakeInstance && pivot) pivot->SetLocalEulerAngles(shakeInstance->GetShakeValue(time));
}

// The pivot returns to zero angles, not to those it had before entry.
void ShakeAction::EndRevert() {
    shakeInstance.reset();
    if (engine::Transform* pivot = shakeTrans.Get()) pivot->SetLocalEulerAngles(engine::Vec3(0.0f));
}
