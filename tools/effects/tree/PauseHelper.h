#pragma once
// Switching an effect cutscene between authored and hit-stop times. Both
// switches rewrite every active node's timeline times, so a node moved on
// the timeline and not yet recorded as authored (by a save or
// FillOriginalForNew) goes back to its authored time.
//
// Hit-stop planning (the pause hits of the target nodes, taken in time
// order, shifting the activate times of the nodes they pause) runs inside
// Activate between the reset and the applying of the activate times; it is
// empty, so both switches give the authored times.

#include "engine/cutscene/Cutscene.h"

namespace Effector {

class PauseHelper {
public:
    // Two times differing by at most this (seconds) are the same.
    static constexpr float PRECISION = 0.001f;

    // Activate when `active`, else Deactivate.
    static void SetActive(engine::Cutscene* cutscene, bool active);
    // Deactivate, plan the pauses, then every action's fire time and
    // duration (every event's fire time) become the activate ones.
    static void Activate(engine::Cutscene* cutscene);
    // Every node back to its authored times; activate times made equal to
    // them; pause hits dropped.
    static void Deactivate(engine::Cutscene* cutscene);
    // Every node's current times recorded as authored.
    static void FillOriginalForNew(engine::Cutscene* cutscene);
};

}  // namespace Effector
