#pragma once
// The track group of an effect cutscene, its actor the attacker's preview
// model, and the effect's entry points: building the empty effect, saving
// the effect file, and making the preview objects that nodes own.
//
// The effect file "{id}_{name}.xml" in the effect directory
// (Settings::effectXmlDir):
//
//   <EffectBuff effectId="1001" effectBuffTemplateName="fire">
//     <EffectBuffTemplate time="0" duration="2" isNotForSkill="False">
//       <Anim time="0.2" duration="1" clip="attack" animtype="entry">
//         <Target zoneType="Cube" .../>
//
// An action element carries "time" (relative to its parent's) and
// "duration", then its own attributes; a tag element only its own; an
// event "time" and its own. Children: events first, then actions, each in
// hierarchy order; only active nodes are written.

#include <cstdint>
#include <string>

#include "engine/cutscene/TimelineObjects.h"
#include "tools/effects/settings/HitZoneParam.h"
#include "tools/effects/tree/HitZoneType.h"

namespace engine {
class AnimationClip;
}

namespace Effector {

class OneEffectBuff;      // A catalogue entry.
class CreateEffectParam;  // What a new effect is made of.

class EffectorTrackGroup : public engine::ActorTrackGroup {
public:
    // A node tree read from one file may hold at most this many nodes.
    static constexpr int kMaxNodes = 4096;

    std::int32_t effectId = 0;           // The effect buff template id.
    std::string effectBuffTemplateName;  // The template name.
    std::string attackerAssetPath;       // The attacker template's asset path (set by the editor side).
    bool NeedReSort = false;             // Editor-side flag (not read here).

    // Writes the effect file. False, with the reason logged, when the tree
    // has no top node, two parentless actions, a top node that is no
    // PlayEffectBuffTemplate, or a template name that cannot be part of one
    // file name. Raises engine::FileWriteError when the effect directory does
    // not exist or the file cannot be written.
    bool SaveEffect();

    // Destroys every effect cutscene ("effecteditor..."), then builds the
    // empty one for the effect with an instance of the attacker template as
    // the actor (none when the template is missing); returns its track group.
    static EffectorTrackGroup* makeSkeleton(std::int32_t effectId, const std::string& name,
                                            const engine::GameObject* attackerTemplate);
    // An instance of the template under the runtime container (made when
    // missing); none when the template is.
    engine::GameObject* CreateRuntimeObject(const engine::GameObject* objectTemplate);
    // The zone object of a target node: the cube model for Cube, else the
    // cylinder model for param.yAngle, from the tool's folder; with a convex
    // mesh collider and a kinematic body. None when the model is missing.
    engine::GameObject* CreateRuntimeHitZone(HitZoneType type, const HitZoneParam& param);
    // The project path of a zone model.
    static std::string HitZoneTemplatePath(HitZoneType type, std::int32_t yAngle);
    // The clip "<folder of attackerAssetPath>/<its file name without
    // extension>/<clipName>.anim" from the asset store, or none.
    std::shared_ptr<engine::AnimationClip> LoadAnimationClip(const std::string& clipName) const;
    // Editor side; nothing here.
    static void setAnimPath(EffectorTrackGroup* group, const OneEffectBuff* entry);

    // The effect file's path.
    std::string EffectFilePath() const;

    // The entry points of the effect catalogue (tools/effects/catalogue/):
    //
    // A new effect: the empty effect on the attacker template, its top
    // PlayEffectBuffTemplate and below it, in this order, the counted
    // PlayAnim, PlaySfx, PlaySfxBind, PlayMissile, PlayAudio,
    // PlayCameraShake, PlayHitHint and PlayAddBuff nodes (fire time 0,
    // 0.2 s each); times are not switched. Raises std::invalid_argument,
    // before anything is made, when the counts make more nodes than an
    // effect file may hold.
    static EffectorTrackGroup* CreateNewEffect(const CreateEffectParam& param);
    // Opens the entry's effect file on the entry's model from the model
    // cache (generated when it has no object yet): the empty effect with
    // the entry's id and name, the file's root read into its record, the
    // tree read below, the times switched (which gives events their fire
    // times). None, with the scene untouched, when the model is not in the
    // cache; CatalogueError, before anything is made, when the entry has no
    // effect file. A file that cannot be read raises as ReadEffectFile does,
    // and the empty effect stays.
    static EffectorTrackGroup* CreateEffect(const OneEffectBuff& entry);
};

// Tracks of an effect: no state of their own.
class EffectorTrack : public engine::ActorItemTrack {};

}  // namespace Effector
