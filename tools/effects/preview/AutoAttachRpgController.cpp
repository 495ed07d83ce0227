/*
 * Keeps the RpgCharacterController found through GetComponent pointed at a character. Each Update
 * prefers the actor of the scene's EffectorTrackGroup and otherwise takes the first direct child
 * named "Player". When the group's actor changes and has an Animation but no Animator, its run and
 * stand clips are filled in too.
 */
#include "tools/effects/preview/AutoAttachRpgController.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "presentation/rig/RpgCharacterController.h"
#include "tools/effects/tree/EffectorTrackGroup.h"

namespace Effector {

void AutoAttachRpgController::Update() {
    auto* controller = GetComponent<RpgCharacterController>();
    if (!controller) return;
    const auto* group = engine::GameObject::FindObjectOfType<EffectorTrackGroup>();
    engine::Transform* actor = group ? group->Actor() : nullptr;
    if (!actor) {
        engine::Transform* self = transform();
        for (int i = 0; i < self->childCount(); ++i)
            if (engine::Transform* child = self->GetChild(i); child->gameObject()->name() == "Player") {
                controller->Player = child;
                break;
            }
        return;
    }
    // An unchanged actor ends the update here, so the clip loading below is tried once per change
    // and not on every update.
    if (controller->Player.Get() == actor) return;
    controller->Player = actor;
    if (actor->GetComponent<engine::Animator>()) return;
    auto* animation = actor->GetComponent<engine::Animation>();
    if (!animation) return;
    // A clip the Animation already has is not loaded again, and one that fails to load is not
    // added.
    for (const std::string* name : {&RunAnimNameIf, &StandAnimNameIf})
        if (!animation->GetClip(*name) && group->LoadAnimationClip(*name)) animation->AddClip(*name);
}

}  // namespace Effector
