// The composition checks of the preview models. Combining the parts is the
// editor side's work; headless what remains are the checks of the parts and
// their messages, and the result is always none.

#include <string>

#include "config/model/DataPart.h"
#include "config/model/DataParttype.h"
#include "config/profession/DataProfession.h"
#include "config/profession/DataProfessionskeleton.h"
#include "engine/log/Log.h"
#include "tools/effects/settings/Helper.h"

namespace Effector {

namespace {

using EffectorCfg::Model::DataPart;
using EffectorCfg::Model::DataParttype;

// Whether the part is of the named part type (false while the type's row is
// not loaded).
bool IsOfType(const DataPart* part, const DataParttype* type) {
    return part && type && part->PartType == type->Id;
}

}  // namespace

engine::GameObject* Helper::ComposeMonster(std::span<const std::int32_t> partIds) {
    if (partIds.size() != 1) {
        engine::Log::Error("Helper.ComposeMonster wrong param");
        return nullptr;
    }
    const DataPart* part = DataPart::Get(partIds[0]);
    if (!part) {
        engine::Log::Error("Helper.ComposeMonster wrong param: no model.part row " +
                           std::to_string(partIds[0]));
        return nullptr;
    }
    if (IsOfType(part, DataParttype::Entire())) return nullptr;  // The whole model: made by the editor side.
    engine::Log::Error("Helper.ComposeMonster wrong parttype " + std::to_string(part->PartType));
    return nullptr;
}

engine::GameObject* Helper::ComposeAvatar(const EffectorCfg::Profession::DataProfession* profession,
                                          bool isMale, std::span<const DataPart* const> parts) {
    if (parts.size() != 4) {
        engine::Log::Error("Helper.ComposeAvatar wrong param");
        return nullptr;
    }
    const EffectorCfg::Profession::DataProfessionskeleton* skeletons =
        profession ? EffectorCfg::Profession::DataProfessionskeleton::Get(profession->Id) : nullptr;
    const DataPart* skeleton =
        skeletons ? (isMale ? skeletons->RefMaleSkeleton : skeletons->RefFemaleSkeleton) : nullptr;
    if (!skeleton) {
        engine::Log::Error(profession ? "Helper.ComposeAvatar wrong param: profession " +
                                            std::to_string(profession->Id) + " has no " +
                                            (isMale ? "male" : "female") + " skeleton part"
                                      : std::string("Helper.ComposeAvatar wrong param: no profession"));
        return nullptr;
    }
    const DataPart* hair = nullptr;
    const DataPart* face = nullptr;
    const DataPart* body = nullptr;
    for (const DataPart* part : parts) {
        if (IsOfType(part, DataParttype::Hair()))
            hair = part;
        else if (IsOfType(part, DataParttype::Face()))
            face = part;
        else if (IsOfType(part, DataParttype::EquipBody()))
            body = part;
    }
    if (!hair || !face || !body) {
        engine::Log::Error("Helper.ComposeAvatar can not get hair, face, or equip! prof:" +
                           std::to_string(profession->Id) + " isMale:" + (isMale ? "True" : "False"));
        return nullptr;
    }
    // The four models would be combined here once all of them load; the
    // combining is the editor side's.
    return nullptr;
}

}  // namespace Effector
