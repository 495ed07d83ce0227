#pragma once
// Hands the attacker of the open effect to the camera rig: each frame the
// rig's character controller is pointed at the actor of the first effect
// track group in the scene, and a clip-animated attacker gets the run and
// stand clips the controller plays. While no effect is open (or it has no
// actor) the rig drives its own child "Player".

#include <string>

#include "engine/scene/GameBehaviour.h"

namespace Effector {

class AutoAttachRpgController : public engine::GameBehaviour {
public:
    std::string RunAnimNameIf = "Run01";      // Run clip given to a clip-animated attacker.
    std::string StandAnimNameIf = "Stand01";  // Stand clip given to it.

    void Update() override;
};

}  // namespace Effector
