#pragma once
// The two sets of times of a node: the authored ones, which the effect file
// holds, and the activate ones, which the timeline uses while hit-stop is on
// (Settings::ActiveKartunEffect). PauseHelper switches a cutscene between
// them.

#include <vector>

#include "engine/scene/Object.h"

namespace Effector {

class PlayTarget;  // The hit zone node (target and hit actions).

struct ActionDetail {
    float originalFiretime = 0.0f;  // Authored fire time, seconds on the cutscene's timeline.
    float originalDuration = 0.0f;  // Authored duration (actions only).
    float activateFiretime = 0.0f;  // Fire time with hit-stop applied.
    float activateDuration = 0.0f;  // Duration with hit-stop applied (actions only).
    std::vector<engine::Ref<PlayTarget>> pauseHitList;  // Hits that pause the node; empty but while planning.
};

}  // namespace Effector
