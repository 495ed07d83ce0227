// The fixed table of node kinds: the only way from an element name to a
// node class. One block per family of node kinds; a new family adds its
// block (and its header) here.

#include "tools/effects/actions/AnimActions.h"
#include "tools/effects/actions/AudioAction.h"
#include "tools/effects/actions/CameraActions.h"
#include "tools/effects/actions/HitHintAction.h"
#include "tools/effects/actions/MarkerActions.h"
#include "tools/effects/actions/MissileAction.h"
#include "tools/effects/actions/SfxActions.h"
#include "tools/effects/actions/TargetActions.h"
#include "tools/effects/tree/NodeKind.h"

namespace Effector {

const std::vector<NodeKind>& NodeKinds() {
    static const std::vector<NodeKind> kinds = {
        // The top node, animation, audio and markers.
        MakeNodeKind<PlayEffectBuffTemplate>("PlayEffectBuffTemplate"),
        MakeNodeKind<PlayAnim>("PlayAnim"),
        MakeNodeKind<PlayAnimFrozen>("PlayAnimFrozen"),
        MakeNodeKind<PlayAudio>("PlayAudio"),
        MakeNodeKind<PlayAddBuff>("PlayAddBuff"),
        MakeNodeKind<PlayCanAct>("PlayCanAct"),
        // Target and hit actions.
        MakeNodeKind<PlayTarget>("PlayTarget"),
        MakeNodeKind<PlayHitHint>("PlayHitHint"),
        MakeNodeKind<PlayModifier>("PlayModifier"),
        // Effect objects and missiles (the three "CreateObj" forms).
        MakeNodeKind<PlaySfx>("PlaySfx"),
        MakeNodeKind<PlaySfxBind>("PlaySfxBind"),
        MakeNodeKind<PlayMissile>("PlayMissile"),
        // Camera actions.
        MakeNodeKind<PlayCameraShake>("PlayCameraShake"),
        MakeNodeKind<PlayCameraRoundShake>("PlayCameraRoundShake"),
        MakeNodeKind<PlayCameraShakeEnhance>("PlayCameraShakeEnhance"),
        MakeNodeKind<PlayCameraAnim>("PlayCameraAnim"),
        MakeNodeKind<PlayCameraTwist>("PlayCameraTwist"),
    };
    return kinds;
}

}  // namespace Effector
