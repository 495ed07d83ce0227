#pragma once
// A timed action that shakes a pivot's local rotation with a noise shake
// made from a shake asset each time the playhead enters it (seeded with the
// game time, so every play differs), and puts the pivot back at the end.

#include <memory>
#include <optional>

#include "engine/scene/Transform.h"
#include "presentation/shake/PlayableAction.h"
#include "presentation/shake/ShakeEffect.h"

class ShakeAction : public PlayableAction {
public:
    std::shared_ptr<Effector::CameraShakeUnion> union_;   // The shake asset ("union"); none: no shake.
    engine::Ref<engine::Transform> shakeTrans;            // Pivot whose local rotation is shaken.
    std::optional<Effector::ShakeEffect> shakeInstance;   // The running shake, or none.

    void UpdateTime(float time, float deltaTime) override;
    void TriggerEnter() override { EnterInit(); }
    void TriggerEnd() override { EndRevert(); }
    void ReverseTriggerEnter() override { EnterInit(); }
    void ReverseTriggerEnd() override { EndRevert(); }

private:
    void EnterInit();
    void EndRevert();
};
