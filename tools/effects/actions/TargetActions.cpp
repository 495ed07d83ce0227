/*
 * Keeps a hit zone in the scene for a target node, records the dummies counted as hit, and stores
 * the node; a second node type stores only overrides. updateHit keeps the zone object in step with
 * the fields, and Trigger and UpdateTime go on only when it reports a zone. Each update then
 * scales and places the zone and runs checkHit, which adds to hitInfoDic until End clears it.
 * Marshal and Unmarshal switch on the zone type in the same way, so a new field or zone type must
 * be handled in both.
 */
#include "tools/effects/actions/TargetActions.h"

#include <algorithm>

#include "config/buff/DataBuff.h"
#include "engine/io/SafePath.h"
#include "engine/log/Log.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "tools/effects/actions/HittedSfxHelper.h"
#include "tools/effects/actions/MissileAction.h"
#include "tools/effects/actions/SfxActions.h"
#include "tools/effects/actions/ZonePlacement.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/settings/Helper.h"
#include "tools/effects/settings/HitZoneParam.h"
#include "tools/effects/settings/Settings.h"
#include "tools/effects/tree/EffectorTrackGroup.h"

namespace Effector {
namespace {

// The zone kinds whose objects the upkeep destroys when the type becomes
// Self or LockedTarget.
bool IsShapedZone(HitZoneType type) {
    return type == HitZoneType::Cube || type == HitZoneType::Cylinder || type == HitZoneType::Ring;
}

}  // namespace

// ---- the zone

void PlayTarget::DropZoneObject() {
    if (engine::GameObject* zone = hitZoneObject.Get()) engine::Object::DestroyImmediate(zone);
    hitZoneObject = nullptr;
}

bool PlayTarget::updateHit() {
    // These two types have no zone object. The false returned here also stops UpdateTime before
    // checkHit, so they record no hits.
    if (hitZoneType == HitZoneType::Self || hitZoneType == HitZoneType::LockedTarget) {
        if (IsShapedZone(lastInstantiatedHitZoneType)) {
            DropZoneObject();
            lastInstantiatedHitZoneType = hitZoneType;
        }
        return false;
    }
    // A changed cylinder angle or ring radius forces a rebuild. A changed cube length, cylinder
    // radius, height or offset does not, because UpdateTime sets scale and position anew each
    // time. A cylinder going from 90 to 120 degrees is rebuilt; one going from radius 2 to 3 is
    // only scaled to 6 across.
    const bool reuse =
        hitZoneObject && lastInstantiatedHitZoneType == hitZoneType &&
        (hitZoneType == HitZoneType::Ring
             ? engine::Approximately(innerRadius, lastInnerRadius) &&
                   engine::Approximately(externalRadius, lastExternalRadius)
             : hitZoneType != HitZoneType::Cylinder || cylinderAngle == lastInstantiatedHitCylinderAngle);
    if (!reuse) {
        // The object being replaced goes whatever its kind, so no earlier
        // zone stays behind in the scene.
        if (hitZoneObject) DropZoneObject();
        lastInstantiatedHitZoneType = HitZoneType::Self;
        HitZoneParam param;
        const bool cube = hitZoneType == HitZoneType::Cube;
        param.xLength = cube ? cubeXLength : 2.0f * cylinderRadius;
        param.zLength = cube ? cubeZLength : 2.0f * cylinderRadius;
        param.offset = offset;
        param.bottomHeight = bottomHeight;
        param.topHeight = topHeight;
        param.yAngle = cylinderAngle;
        EffectorTrackGroup* group = trackGroup();
        hitZoneObject = group ? group->CreateRuntimeHitZone(hitZoneType, param) : nullptr;
        // Recorded even when no object was made. The reuse test looks at hitZoneObject first, so a
        // failed build is tried again on the next call.
        lastInstantiatedHitZoneType = hitZoneType;
        lastInstantiatedHitCylinderAngle = cylinderAngle;
        lastInnerRadius = innerRadius;
        lastExternalRadius = externalRadius;
    }
    engine::GameObject* zone = hitZoneObject.Get();
    if (!zone) return false;
    if (!zone->activeSelf()) {
        zone->SetActive(true);
        zone->SetLayer(engine::LayerMask::NameToLayer("Fighter"));
    }
    return true;
}

engine::Vec3 PlayTarget::ZoneScale() const {
    // A height of zero or less falls back to 10, so the zone is not flat or inverted: bottom 0 and
    // top 2 give 2, bottom 2 and top 2 give 10.
    const float height = topHeight - bottomHeight > 0.0f ? topHeight - bottomHeight : 10.0f;
    if (hitZoneType == HitZoneType::Cube) return engine::Vec3(cubeXLength, height, cubeZLength);
    return engine::Vec3(2.0f * cylinderRadius, height, 2.0f * cylinderRadius);
}

engine::Vec3 PlayTarget::ZoneOffset() const {
    // Raises the offset to the middle of the height range: bottom 1 and top 3 add 2. A shape one
    // unit high and centred on its origin, scaled to the height of 2, then spans exactly from
    // bottom to top.
    return offset + engine::Vec3(0.0f, (bottomHeight + topHeight) * 0.5f, 0.0f);
}

void PlayTarget::Trigger(engine::GameObject*) {
    if (updateHit()) hitZoneObject->SetActive(true);
}

void PlayTarget::UpdateTime(engine::GameObject*, float, float) {
    engine::GameObject* source = GetContextSource();
    if (!source || !updateHit()) return;
    engine::Transform* zone = hitZoneObject->transform();
    zone->SetLocalScale(ZoneScale());
    PlaceAtSource(*zone, *source->transform(), ZoneOffset(), localYRotate);
    // Hiding switches off the renderers only, so the zone object stays active. Inactive children
    // are included, and the setting is read on each update, so a change shows at the next one.
    for (engine::Renderer* r : hitZoneObject->GetComponentsInChildren<engine::Renderer>(true))
        r->SetEnabled(Settings::ShowHitZone);
    checkHit();
}

void PlayTarget::End(engine::GameObject*) {
    // Forgetting the hits lets the same dummies be hit again in the next window and starts the
    // maxTarget count from zero.
    hitInfoDic.clear();
    if (engine::GameObject* zone = hitZoneObject.Get()) zone->SetActive(false);
}

void PlayTarget::OnDestroy() {
    if (engine::GameObject* zone = hitZoneObject.Get()) engine::Object::Destroy(zone);
}

// ---- hits

bool PlayTarget::IsHit(const engine::GameObject* dummy) const {
    return std::any_of(hitInfoDic.begin(), hitInfoDic.end(), [&](const auto& e) { return e.first.Get() == dummy; });
}

void PlayTarget::checkHit(float) {
    engine::GameObject* container = engine::GameObject::Find(Helper::DEFENCER_CONTAINER_NAME);
    if (!container) return;
    const std::uint32_t hero = engine::LayerMask::MaskOf("Hero");
    for (engine::Transform* child : container->transform()->children()) {
        engine::GameObject* dummy = child->gameObject();
        // The count covers the whole window, not one call. With maxTarget 2 the call returns once
        // two dummies are recorded, and the order of the children decides which two; 0 or less
        // means no limit.
        if (maxTarget > 0 && hitInfoDic.size() >= static_cast<std::size_t>(maxTarget)) return;
        // Skips the overlap query and keeps a dummy from being entered twice, which would use up
        // the cap.
        if (IsHit(dummy)) continue;
        const engine::Renderer* renderer = dummy->GetComponentInChildren<engine::Renderer>(false);
        if (!renderer) continue;
        const engine::Bounds box = renderer->bounds();
        if (engine::Physics::OverlapBox(box.center, box.extents, engine::Quat(1, 0, 0, 0), hero).empty()) continue;
        if (!dummy->GetComponent<HittedSfxHelper>()) dummy->AddComponent<HittedSfxHelper>();
        hitInfoDic.emplace_back(dummy, true);
    }
}

bool PlayTarget::checkMarkBuffIdValide(std::int32_t buffId) {
    // The buff table is consulted only when the MarkBuffCfgId flag is set; without it every id
    // passes.
    if (!HasFlag(targetType, TargetType::MarkBuffCfgId) || EffectorCfg::Buff::DataBuff::Get(buffId)) return true;
    engine::Log::Error(kMissingMarkBuff);
    return false;
}

// ---- the element

void PlayTarget::Marshal(Attrs& attrs) {
    attrs.SetStr("zoneType", HitZoneTypeName(hitZoneType));
    const auto heightsAndCap = [&] {
        attrs.SetFloat("bottomHeight", bottomHeight);
        attrs.SetFloat("topHeight", topHeight);
        attrs.SetInt("maxTarget", maxTarget);
    };
    // Only the fields of the current zone type are written; values set for another type are not
    // stored. Self and LockedTarget reach the default and write just the common attributes below.
    switch (hitZoneType) {
        case HitZoneType::Cube:
            attrs.SetVector3("offset", offset);
            attrs.SetFloat("cubeXLength", cubeXLength);
            attrs.SetFloat("cubeZLength", cubeZLength);
            heightsAndCap();
            break;
        case HitZoneType::Cylinder:
            attrs.SetInt("cylinderAngle", cylinderAngle);
            attrs.SetVector3("offset", offset);
            attrs.SetFloat("cylinderRadius", cylinderRadius);
            heightsAndCap();
            break;
        case HitZoneType::Ring:
            attrs.SetVector3("offset", offset);
            attrs.SetFloat("innerRadius", innerRadius);
            attrs.SetFloat("externalRadius", externalRadius);
            heightsAndCap();
            attrs.SetInt("cylinderAngle", cylinderAngle);
            break;
        case HitZoneType::FullScene:
            attrs.SetInt("maxTarget", maxTarget);
            break;
        default:
            break;
    }
    // A negative turn is written one full turn up, -90 as 270, while the member keeps its value.
    attrs.SetFloat("localYRotate", localYRotate < 0.0f ? localYRotate + 360.0f : localYRotate);
    attrs.SetInt("targetType", static_cast<std::int32_t>(targetType));
    attrs.SetBool("referIsCaster", referIsCaster);
    attrs.SetInt("markBuffId", markBuffId);
    attrs.SetBool("areaRandom", areaRandom);
    checkMarkBuffIdValide(markBuffId);
}

void PlayTarget::Unmarshal(Attrs& attrs) {
    // A target shares its missile parent's window; others last 0.2 s.
    EffectorAction* p = parent.Get();
    // The parent must be linked and its duration set before this runs. A null parent fails the
    // cast like any non-missile and gives 0.2.
    const float duration = dynamic_cast<PlayMissile*>(p) ? p->Duration() : 0.2f;
    SetDuration(duration);
    detail.originalDuration = duration;

    const std::string name = attrs.GetStr("zoneType");
    const std::optional<HitZoneType> type = ParseHitZoneType(name);
    if (!type) engine::Log::Error(Attrs::Shortened(name) + " hitZoneType not supported");
    if (type) hitZoneType = *type;
    const auto heightsAndCap = [&] {
        bottomHeight = attrs.GetFloat("bottomHeight");
        topHeight = attrs.GetFloat("topHeight");
        maxTarget = attrs.GetInt("maxTarget");
    };
    // An unknown name counts as Self here, so no shape attribute is read and hitZoneType keeps its
    // earlier value; the common attributes below are still read.
    switch (type.value_or(HitZoneType::Self)) {
        case HitZoneType::Cube:
            offset = attrs.GetVector3Def("offset", engine::Vec3(0.0f));
            cubeXLength = attrs.GetFloat("cubeXLength");
            cubeZLength = attrs.GetFloat("cubeZLength");
            heightsAndCap();
            break;
        case HitZoneType::Cylinder:
            cylinderAngle = attrs.GetInt("cylinderAngle");
            offset = attrs.GetVector3Def("offset", engine::Vec3(0.0f));
            cylinderRadius = attrs.GetFloat("cylinderRadius");
            heightsAndCap();
            break;
        case HitZoneType::Ring:
            offset = attrs.GetVector3Def("offset", engine::Vec3(0.0f));
            innerRadius = attrs.GetFloat("innerRadius");
            externalRadius = attrs.GetFloat("externalRadius");
            heightsAndCap();
            cylinderAngle = attrs.GetIntDef("cylinderAngle", 360);
            break;
        case HitZoneType::FullScene:
            maxTarget = attrs.GetInt("maxTarget");
            break;
        default:
            break;
    }
    localYRotate = attrs.GetFloatDef("localYRotate", 0.0f);
    targetType = static_cast<TargetType>(attrs.GetIntDef("targetType", static_cast<std::int32_t>(TargetType::Team)));
    referIsCaster = attrs.GetBoolDef("referIsCaster", false);
    markBuffId = attrs.GetIntDef("markBuffId", 0);
    areaRandom = attrs.GetBoolDef("areaRandom", false);
}

// ---- PlayModifier

void PlayModifier::Marshal(Attrs& attrs) {
    attrs.SetInt("talent", talentID);
    // From here on an attribute is written only when its modify flag is set, so its absence means
    // the value is not overridden.
    if (modifyPath) {
        // A template from the project gives its path; without one the path
        // read from the file is written back.
        if (const engine::GameObject* t = sfxTemplate.Get()) path = Helper::GetAssetPath(t).value_or("");
        if (path.empty()) engine::Log::Error(kNoSfxTemplateError);
        attrs.SetStr("path", path);
    }
    if (modifySlot) attrs.SetListInt("slot", slot);
    if (modifyRadius) attrs.SetFloat("cylinderRadius", cylinderRadius);
    if (modifyCube) {
        attrs.SetFloat("cubeXLength", cubeXLength);
        attrs.SetFloat("cubeZLength", cubeZLength);
    }
    if (modifyTargetType) attrs.SetInt("targetType", static_cast<std::int32_t>(targetType));
    if (modifyMaxTarget) attrs.SetInt("maxTarget", maxTarget);
}

void PlayModifier::Unmarshal(Attrs& attrs) {
    talentID = attrs.GetInt("talent");
    // Each modify flag is taken from the presence of its attributes, so a later Marshal writes
    // only what was read. A value whose attribute is absent stays as it was.
    modifyPath = attrs.HasAttr("path");
    if (modifyPath) {
        path = attrs.GetStr("path");
        // An empty path clears the template without a warning, yet modifyPath stays true, so
        // Marshal still writes the attribute.
        sfxTemplate = path.empty() ? nullptr : Helper::LoadAssetAtPath<engine::GameObject>("assets/" + path);
        if (!path.empty() && !sfxTemplate)
            engine::Log::Warning("Modifier \"path\": the template " + engine::QuotedForMessage(Attrs::Shortened(path)) +
                                 " is not in the project; its path is kept");
    }
    modifySlot = attrs.HasAttr("slot");
    if (modifySlot) slot = attrs.GetListInt("slot");
    modifyRadius = attrs.HasAttr("cylinderRadius");
    if (modifyRadius) cylinderRadius = attrs.GetFloat("cylinderRadius");
    // Both lengths share one flag: an element with only one of them counts as having no cube
    // override.
    modifyCube = attrs.HasAttr("cubeXLength") && attrs.HasAttr("cubeZLength");
    if (modifyCube) {
        cubeXLength = attrs.GetFloat("cubeXLength");
        cubeZLength = attrs.GetFloat("cubeZLength");
    }
    modifyTargetType = attrs.HasAttr("targetType");
    if (modifyTargetType) targetType = static_cast<TargetType>(attrs.GetInt("targetType"));
    modifyMaxTarget = attrs.HasAttr("maxTarget");
    if (modifyMaxTarget) maxTarget = attrs.GetInt("maxTarget");
}

}  // namespace Effector
