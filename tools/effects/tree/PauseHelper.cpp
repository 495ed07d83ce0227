/*
 * Copies times between three places on each node: the timeline, the authored (original) times and
 * the activate times. Deactivate restores the authored times everywhere, and Activate starts from
 * that state before it plans and applies. FillOriginalForNew goes the other way, from the timeline
 * to the authored times, so it has to run before a switch if moved nodes are to stay where they
 * are.
 */
#include "tools/effects/tree/PauseHelper.h"

#include <limits>

#include "engine/gui/GUI.h"
#include "tools/effects/actions/TargetActions.h"
#include "tools/effects/tree/EffectorAction.h"

namespace Effector {
namespace {

// Visits actions first, then events. The callback is a generic lambda because the two classes
// share no base used here; a null cutscene simply has no nodes.
template <class F>
void ForEachNode(engine::Cutscene* cutscene, F&& f) {
    if (!cutscene) return;
    for (EffectorAction* a : cutscene->gameObject()->GetComponentsInChildren<EffectorAction>(false))
        f(*a);
    for (EffectorEvent* e : cutscene->gameObject()->GetComponentsInChildren<EffectorEvent>(false))
        f(*e);
}

}  // namespace

void PauseHelper::SetActive(engine::Cutscene* cutscene, bool active) {
    if (active)
        Activate(cutscene);
    else
        Deactivate(cutscene);
}

void PauseHelper::Activate(engine::Cutscene* cutscene) {
    // Starting from the authored times makes the result independent of the present state, so
    // activating twice does not apply a change twice.
    Deactivate(cutscene);
    PlanPauses(cutscene);
    ForEachNode(cutscene, [](auto& node) {
        node.SetFiretime(node.detail.activateFiretime);
        // Dropped at compile time for events, which are handled as having a fire time only.
        if constexpr (std::is_base_of_v<EffectorAction, std::decay_t<decltype(node)>>)
            node.SetDuration(node.detail.activateDuration);
    });
}

void PauseHelper::Deactivate(engine::Cutscene* cutscene) {
    ForEachNode(cutscene, [](auto& node) {
        ActionDetail& d = node.detail;
        node.SetFiretime(d.originalFiretime);
        d.activateFiretime = d.originalFiretime;
        if constexpr (std::is_base_of_v<EffectorAction, std::decay_t<decltype(node)>>) {
            node.SetDuration(d.originalDuration);
            d.activateDuration = d.originalDuration;
        }
        d.pauseHitList.clear();
    });
}

void PauseHelper::PlanPauses(engine::Cutscene* cutscene) {
    if (!cutscene) return;
    for (EffectorAction* action : cutscene->gameObject()->GetComponentsInChildren<EffectorAction>(false)) {
        // A copy, because _nextPauseHit erases each target it returns and the action must keep its
        // own list.
        std::vector<engine::Ref<PlayTarget>> hits = action->detail.pauseHitList;
        // Ends because each round removes one target; destroyed ones stay in the copy but are
        // never returned.
        while (PlayTarget* hit = _nextPauseHit(hits))
            _affectAction(action, hit);
    }
}

// A linear search with a strict comparison: for times 0.5, 0.2, 0.2 it returns the second target
// and leaves 0.5, 0.2.
PlayTarget* PauseHelper::_nextPauseHit(std::vector<engine::Ref<PlayTarget>>& targets) {
    auto best = targets.end();
    float lowest = std::numeric_limits<float>::max();
    for (auto it = targets.begin(); it != targets.end(); ++it) {
        const PlayTarget* t = it->Get();
        if (!t) continue;
        // The first live target is taken even at the largest time, so a
        // collection that holds one is never reported empty.
        if (best == targets.end() || t->detail.activateFiretime < lowest) {
            best = it;
            lowest = t->detail.activateFiretime;
        }
    }
    if (best == targets.end()) return nullptr;
    // Read before the erase, which invalidates the iterator.
    PlayTarget* hit = best->Get();
    targets.erase(best);
    return hit;
}

void PauseHelper::_affectAction(EffectorAction*, PlayTarget*) {}

bool PauseHelper::UpdateTimeAndReturnIfPause(EffectorAction*, float runningTime, float& actualRunningTime) {
    actualRunningTime = runningTime;
    return false;
}

void PauseHelper::DrawAction(EffectorAction* action, const engine::Rect& area, bool selected,
                             const engine::GUIStyle& selectedStyle, const engine::GUIStyle& style,
                             const engine::GUIStyle&) {
    if (!action || !action->detail.pauseHitList.empty()) return;
    engine::GUI::Box(area, "", selected ? selectedStyle : style);
}

// Takes whatever the timeline holds now. After Activate that is the activate times, which would
// then replace the authored ones.
void PauseHelper::FillOriginalForNew(engine::Cutscene* cutscene) {
    ForEachNode(cutscene, [](auto& node) {
        node.detail.originalFiretime = node.Firetime();
        if constexpr (std::is_base_of_v<EffectorAction, std::decay_t<decltype(node)>>)
            node.detail.originalDuration = node.Duration();
    });
}

}  // namespace Effector
