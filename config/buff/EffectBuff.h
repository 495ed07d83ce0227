#pragma once
// The one buff-logic kind whose columns are read after loading: the effect
// tool takes the effect templates of every buff whose logic is
// "EffectBuff".

#include "config/buff/DataBuff.h"
#include "config/buff/DataBufflogic.h"
#include "config/buff/bufflogic/DataEffectbuff.h"

namespace EffectorCfg::Buff {

// The logic as an "EffectBuff" record; null for another kind or none.
inline const Bufflogic::DataEffectbuff* EffectBuffOf(const DataBufflogic* logic) {
    return dynamic_cast<const Bufflogic::DataEffectbuff*>(logic);
}

// The buff's logic as an "EffectBuff" record; null for another kind or none.
inline const Bufflogic::DataEffectbuff* EffectBuffOf(const DataBuff& buff) { return EffectBuffOf(buff.Logic.get()); }

}  // namespace EffectorCfg::Buff
