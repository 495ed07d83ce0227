// The effect catalogue's entry points on the track group: a new effect from
// parameters, and an effect of the catalogue opened on its cached model.

#include <stdexcept>

#include "tools/effects/actions/AnimActions.h"
#include "tools/effects/actions/AudioAction.h"
#include "tools/effects/actions/CameraActions.h"
#include "tools/effects/actions/HitHintAction.h"
#include "tools/effects/actions/MarkerActions.h"
#include "tools/effects/actions/MissileAction.h"
#include "tools/effects/actions/SfxActions.h"
#include "tools/effects/catalogue/CreateEffectParam.h"
#include "tools/effects/catalogue/DataEffectBuffList.h"
#include "config/profession/DataProfession.h"
#include "tools/effects/tree/EffectFileReader.h"
#include "tools/effects/tree/ItemFactory.h"

namespace Effector {
namespace {

// Creates count children of one type under top; zero or a negative count adds none.
template <class T>
void AddChildren(EffectorAction* top, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i)
        ItemFactory::CreateAction<T>(top, nullptr);
}

}  // namespace

EffectorTrackGroup* EffectorTrackGroup::CreateNewEffect(const CreateEffectParam& p) {
    // The total is checked before anything is created, so a refused request leaves no partial
    // group. It starts at 1 for the top node, and long long holds the sum of eight int32 counts.
    // With anim 2, sfx 3, audio -1 and the rest 0 it is 1 + 2 + 3 = 6: a negative count adds
    // nothing here, just as in AddChildren.
    long long nodes = 1;
    for (std::int32_t count : {p.anim, p.sfx, p.bindsfx, p.missile, p.audio, p.shake, p.hithint, p.addbuff})
        nodes += count > 0 ? count : 0;
    if (nodes > kMaxNodes)
        throw std::invalid_argument("CreateNewEffect: " + std::to_string(nodes) + " nodes, more than an effect may hold (" +
                                    std::to_string(kMaxNodes) + ")");
    EffectorTrackGroup* group = makeSkeleton(p.effectBuffTemplateId, p.effectBuffTemplateName, p.attackerTemplate);
    // The top action is given the group and no parent; the others are given the top action as
    // parent and no group. The order of the calls below is the order in which the children are
    // created.
    auto* top = ItemFactory::CreateAction<PlayEffectBuffTemplate>(nullptr, group);
    AddChildren<PlayAnim>(top, p.anim);
    AddChildren<PlaySfx>(top, p.sfx);
    AddChildren<PlaySfxBind>(top, p.bindsfx);
    AddChildren<PlayMissile>(top, p.missile);
    AddChildren<PlayAudio>(top, p.audio);
    AddChildren<PlayCameraShake>(top, p.shake);
    AddChildren<PlayHitHint>(top, p.hithint);
    AddChildren<PlayAddBuff>(top, p.addbuff);
    return group;
}

EffectorTrackGroup* EffectorTrackGroup::CreateEffect(const OneEffectBuff& entry) {
    // A model missing from the cache is an ordinary result, nullptr, while a missing effect record
    // raises. The cache is asked first, so an entry lacking both returns nullptr.
    const auto cached = DataEffectBuffList::ModelCache.find(entry.defAvatarPath);
    if (cached == DataEffectBuffList::ModelCache.end()) return nullptr;
    const std::shared_ptr<DataEffect> effect = entry.effect;
    if (!effect) throw CatalogueError("effect " + std::to_string(entry.effectId) + " has no effect file");
    // A reference into the cache, not a copy: a model generated here stays there for the next
    // effect with the same avatar path.
    ModelGenInfo& model = cached->second;
    if (!model.go) model.GenerateModel(model.profession ? model.profession->ModelName : std::string());
    EffectorTrackGroup* group = makeSkeleton(effect->effectId, effect->effectBuffTemplateName, model.go.Get());
    const pugi::xml_node top = effect->LoadXml();
    ReadEffectTree(group, top, effect->FileName);
    return group;
}

}  // namespace Effector
