/*
 * Saves and loads the values of the marker nodes; only the buff slots are checked, and only when
 * writing.
 */
#include "tools/effects/actions/MarkerActions.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "tools/effects/codec/Attrs.h"

namespace Effector {

void PlayEffectBuffTemplate::Marshal(Attrs& attrs) { attrs.SetBool("isNotForSkill", isNotForSkill); }

void PlayEffectBuffTemplate::Unmarshal(Attrs& attrs) { isNotForSkill = attrs.GetBoolDef("isNotForSkill", false); }

void PlayAddBuff::Marshal(Attrs& attrs) {
    // One negative id also keeps "isOneByOne" from being written. Slot 0 and an empty list pass.
    if (std::any_of(slot.begin(), slot.end(), [](std::int32_t id) { return id < 0; })) {
        engine::Log::Error("某个AddBuf 指定slotid 居然小于0！！！！！");
        return;
    }
    attrs.SetListInt("slot", slot);
    attrs.SetBool("isOneByOne", isOneByOne);
}

void PlayAddBuff::Unmarshal(Attrs& attrs) {
    slot = attrs.GetListInt("slot");
    isOneByOne = attrs.GetBoolDef("isOneByOne", false);
}

}  // namespace Effector
