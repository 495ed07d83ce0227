#pragma once
// The top node of every effect and the nodes that only mark something for
// the game: the effect-buff slots to add and the instant the caster can act.
// They store and save their values and do nothing in the preview.

#include <cstdint>
#include <vector>

#include "tools/effects/tree/EffectorAction.h"

namespace Effector {

// "EffectBuffTemplate": the top action of every effect.
class PlayEffectBuffTemplate : public EffectorAction {
public:
    bool isNotForSkill = false;  // For the game.

    void Trigger(engine::GameObject*) override {}
    void End(engine::GameObject*) override {}
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;
};

// "AddBuff": effect-buff slots to add. Written only when no slot id is
// negative (otherwise nothing is written and the write is reported).
class PlayAddBuff : public EffectorAction {
public:
    std::vector<std::int32_t> slot;  // Effect-buff slot ids.
    bool isOneByOne = false;         // For the game.

    void Trigger(engine::GameObject*) override {}
    void End(engine::GameObject*) override {}
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;
};

// "CanAct": the instant the caster can act again; an event without attributes.
class PlayCanAct : public EffectorEvent {
public:
    void Trigger(engine::GameObject*) override {}
    void Marshal(Attrs&) override {}
    void Unmarshal(Attrs&) override {}
};

}  // namespace Effector
