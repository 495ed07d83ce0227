#include "tools/effects/tree/PauseHelper.h"

#include "tools/effects/tree/EffectorAction.h"

namespace Effector {
namespace {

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
    Deactivate(cutscene);
    // The pause planning goes here: it fills the pause hits and shifts the
    // activate times. It is empty, so the activate times are the authored ones.
    ForEachNode(cutscene, [](auto& node) {
        node.SetFiretime(node.detail.activateFiretime);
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

void PauseHelper::FillOriginalForNew(engine::Cutscene* cutscene) {
    ForEachNode(cutscene, [](auto& node) {
        node.detail.originalFiretime = node.Firetime();
        if constexpr (std::is_base_of_v<EffectorAction, std::decay_t<decltype(node)>>)
            node.detail.originalDuration = node.Duration();
    });
}

}  // namespace Effector
