#pragma once
// The effect catalogue: every effect file of the effect directory once, with
// the animation directory of the first character that uses it. The tool's
// own table pack (Settings::effectEditorDir + "/effectorcfg") gives the
// professions and monsters, their skills, the skill levels' buffs and, of
// every buff whose logic is "EffectBuff", the effect templates it plays:
//
//   profession -> professionskill: active skills of AttackList, SkillIDList
//   monster    -> normal skill and its chain of next skills, active skills of SkillIDList
//   skill      -> levels 1..MaxLevel -> AddBuffId -> EffectBuff: Parameters..., Templateid
//
// The entries follow in that order: professions, then monsters, then the
// effect files nobody uses (no avatar path, no animation directory).
// Static state, main thread only: it lives until the next LoadAll.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/effects/catalogue/DataEffect.h"
#include "tools/effects/settings/ModelGenInfo.h"

namespace Effector {

// One entry of the catalogue.
class OneEffectBuff {
public:
    // Stores the three and looks the template up in DataEffect::All.
    OneEffectBuff(std::string defAvatarPath, std::string defAnimDir, std::int32_t effectId);
    virtual ~OneEffectBuff() = default;

    std::string defAvatarPath;           // Model path of the first user; the key into the model cache.
    std::string defAnimDir;              // That character's animation directory.
    std::int32_t effectId;               // The template id.
    std::shared_ptr<DataEffect> effect;  // The template's record, or none.

    // The id, then "_name" when the template was found.
    virtual std::string ShowName() const;
    // Whether ShowName contains the keyword.
    virtual bool Hit(std::string_view keyword) const;
};

class DataEffectBuffList {
public:
    static inline std::vector<OneEffectBuff> All;                 // The catalogue.
    static inline std::map<std::string, ModelGenInfo> ModelCache;  // Preview models by model path (editor side).

    std::int32_t selectedModelId = -1;               // Selection of the editor side.
    std::int32_t selectedeffectBuffTemplateId = -1;  // Selection of the editor side.

    // Loads the tool's table pack through the table dispatcher, lists the
    // effect files (DataEffect::LoadAll) and rebuilds `All`; empties the
    // model cache. Raises what the pack loader raises (the tables read so
    // far stay) and what DataEffect::LoadAll raises.
    static void LoadAll();
    // The templates the skills use that have an effect file, each once, in
    // the order skills, levels, then each EffectBuff's Parameters before its
    // Templateid. Unknown skills, levels, buffs and other logic kinds are
    // passed over.
    static std::vector<std::int32_t> getEffectBuffTemplateIds(const std::vector<std::int32_t>& skillIds);
    static void ClearModelCache() { ModelCache.clear(); }
};

}  // namespace Effector
