#pragma once
// What the editor side chooses for a new effect: its id and name, how many
// nodes of each kind go below the top node, and the attacker's model
// template (EffectorTrackGroup::CreateNewEffect).

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}

namespace Effector {

class CreateEffectParam {
public:
    // The kind of effect the editor side offers; not read here.
    enum class EffectType { Anim = 0, Sfx = 1, Client_Die = 2, Client_BeHit = 3, Client_FlyLoop = 4 };
    // Kinds of attacker the editor side offers; no field uses it.
    enum class AttackerType { Profession = 0, Monster = 1, Ride = 2 };

    std::int32_t effectBuffTemplateId = 0;
    std::string effectBuffTemplateName = "defaultName";
    EffectType effectType = EffectType::Anim;  // Not read here.
    std::int32_t sfx = 1;                      // PlaySfx nodes.
    std::int32_t bindsfx = 1;                  // PlaySfxBind nodes.
    std::int32_t missile = 0;                  // PlayMissile nodes.
    std::int32_t anim = 1;                     // PlayAnim nodes.
    std::int32_t shake = 0;                    // PlayCameraShake nodes.
    std::int32_t audio = 1;                    // PlayAudio nodes.
    std::int32_t addbuff = 0;                  // PlayAddBuff nodes.
    std::int32_t hithint = 0;                  // PlayHitHint nodes.
    const engine::GameObject* attackerTemplate = nullptr;  // The attacker's model template, or none.
    std::int32_t animDirIndex = 0;                         // Not read here.
};

}  // namespace Effector
