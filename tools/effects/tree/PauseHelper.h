#pragma once
// Switching an effect cutscene between authored and hit-stop times. Both
// switches rewrite every active node's timeline times, so a node moved on
// the timeline and not yet recorded as authored (by a save or
// FillOriginalForNew) goes back to its authored time.
//
// Hit-stop planning runs inside Activate between the reset and the
// applying of the activate times: every action's pause hits (the target
// nodes whose hits pause it) are taken in time order (_nextPauseHit) and
// applied to it (_affectAction). Applying a pause hit shifts nothing, and
// nothing lists pause hits, so both switches give the authored times, the
// per-update pause test never pauses and the timeline draws every action
// as a plain box.

#include <vector>

#include "engine/cutscene/Cutscene.h"
#include "engine/gui/GUIStyle.h"
#include "engine/math/Rect.h"
#include "engine/scene/Object.h"

namespace Effector {

class EffectorAction;
class PlayTarget;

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

    // Removes and returns the target with the lowest activate fire time,
    // the first of equal ones; none (and nothing removed) when no target is
    // left. Targets destroyed meanwhile are passed over and stay.
    static PlayTarget* _nextPauseHit(std::vector<engine::Ref<PlayTarget>>& targets);
    // Applies one pause hit to an action's activate times: nothing.
    static void _affectAction(EffectorAction* action, PlayTarget* pauseHit);
    // The action's running time net of pauses, and whether it is paused
    // now: the running time itself, never paused.
    static bool UpdateTimeAndReturnIfPause(EffectorAction* action, float runningTime, float& actualRunningTime);
    // Draws an action in the timeline: without pause hits an empty box over
    // the area in the selected or the normal style; with pause hits nothing.
    static void DrawAction(EffectorAction* action, const engine::Rect& area, bool selected,
                           const engine::GUIStyle& selectedStyle, const engine::GUIStyle& style,
                           const engine::GUIStyle& pauseStyle);

private:
    static void PlanPauses(engine::Cutscene* cutscene);
};

}  // namespace Effector
