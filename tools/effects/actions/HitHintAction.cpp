/*
 * Shows the ground warning of a hit and reads and writes its settings. Trigger and UpdateTime take
 * the same path: updateHitHint compares the current shape and size with the last* values, rebuilds
 * the warning from the template when they differ, and setHitZonePos then puts it at the context
 * source. Reusable and the rebuild share the last* fields, so a size that has to cause a rebuild
 * must appear in both. End only hides the warning, which lets the next window use it again.
 * Marshal and Unmarshal settle the shape name first, because it decides which attributes follow.
 */
#include "tools/effects/actions/HitHintAction.h"

#include "engine/gui/GUI.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/text/Ascii.h"
#include "presentation/range/AttackRange.h"
#include "tools/effects/actions/ZonePlacement.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/settings/HitZoneParam.h"
#include "tools/effects/tree/EnumNames.h"

namespace Effector {
namespace {
// Kept in the order of the enum's values, from Cube = 0 to Ring = 4, because the table holds no
// other key. The same names are written to "zoneType", so renaming one changes what existing files
// can be read as.
constexpr std::string_view kShapeNames[] = {"Cube", "Sector", "Circle", "DynamicSector", "Ring"};
}  // namespace

std::string_view HitHintZoneTypeName(HitHintZoneType type) { return NameOfValue(kShapeNames, type); }

std::optional<HitHintZoneType> ParseHitHintZoneType(std::string_view name) {
    return ValueOfName<HitHintZoneType>(kShapeNames, name);
}

// ---- the warning

bool PlayHitHint::Reusable() const {
    // A warning that is gone or was built as another shape is never reused, so the checks below
    // compare sizes of one and the same shape only.
    if (!hitZoneObject || lastInstantiatedHitZoneType != hitZoneType) return false;
    using engine::Approximately;
    switch (hitZoneType) {
        case HitHintZoneType::Cube:
            return Approximately(cubeXLength, lastCubeXLength) && Approximately(cubeZLength, lastCubeZLength);
        case HitHintZoneType::Sector:
            // A sector has no size among the attributes, so the same shape is enough to keep it.
            return true;
        case HitHintZoneType::Circle:
            // The last angle is stored as a float, hence the cast. Both circle values are compared
            // exactly, unlike the tolerant comparison used for the other float sizes.
            return circleRadius == lastCircleScale && static_cast<float>(circleAngle) == lastCircleAngle;
        case HitHintZoneType::DynamicSector:
            return cylinderAngle == lastInstantiatedHitCylinderAngle &&
                   Approximately(cylinderRadius, lastCylinderRadius) && segment == lastSegment;
        case HitHintZoneType::Ring:
            return Approximately(innerRadius, lastInnerRadius) && Approximately(externalRadius, lastExternalRadius);
    }
    // Reached only for a value outside the enum, which then counts as changed and leads to a
    // rebuild.
    return false;
}

bool PlayHitHint::updateHitHint() {
    if (!Reusable()) {
        // Destroyed at once rather than at a later point, so the old and the new warning do not
        // stand in the scene together.
        if (engine::GameObject* old = hitZoneObject.Get()) engine::Object::DestroyImmediate(old);
        hitZoneObject = nullptr;
        // Must run before the type is recorded below. After a shape change the creation finds no
        // template and yields no warning; since the new type is recorded all the same, a template
        // assigned later passes this test and is built on the next call.
        if (hitZoneType != lastInstantiatedHitZoneType) hintTemplate = nullptr;
        HitZoneParam param;
        const bool cube = hitZoneType == HitHintZoneType::Cube;
        param.xLength = cube ? cubeXLength : cylinderRadius;
        param.zLength = cube ? cubeZLength : cylinderRadius;
        param.offset = offset;
        param.bottomHeight = 0.0f;
        param.yAngle = cylinderAngle;
        hitZoneObject = CreateRuntineHitHintZone(hitZoneType, param);
        // Every value is recorded, whatever the shape and even when no warning was made. A failed
        // creation is still tried again next time, because Reusable checks for the object first.
        lastInstantiatedHitZoneType = hitZoneType;
        lastCubeXLength = cubeXLength;
        lastCubeZLength = cubeZLength;
        lastCylinderRadius = cylinderRadius;
        lastSegment = segment;
        lastInstantiatedHitCylinderAngle = cylinderAngle;
        lastCircleScale = circleRadius;
        lastCircleAngle = static_cast<float>(circleAngle);
        lastInnerRadius = innerRadius;
        lastExternalRadius = externalRadius;
    }
    engine::GameObject* warning = hitZoneObject.Get();
    if (!warning) return false;
    // End leaves the warning inactive, so one kept from an earlier window is switched on again
    // here.
    if (!warning->activeSelf()) {
        warning->SetActive(true);
        warning->SetLayer(engine::LayerMask::NameToLayer("Fighter"));
    }
    return true;
}

engine::GameObject* PlayHitHint::CreateRuntineHitHintZone(HitHintZoneType shape, const HitZoneParam& param) {
    const engine::GameObject* t = hintTemplate.Get();
    engine::World* world = engine::World::Current();
    // Without a template or a current world there is nothing to build, and the caller ends up with
    // an empty hitZoneObject.
    if (!t || !world) return nullptr;
    engine::GameObject* warning = world->Instantiate(t);
    if (!warning) return nullptr;
    // A sector keeps the size its template has, so its range component is not looked up and a
    // missing one is not reported.
    if (shape != HitHintZoneType::Sector) {
        if (auto* range = warning->GetComponent<AttackRange>()) {
            switch (shape) {
                case HitHintZoneType::Cube:
                    range->m_width = param.xLength;
                    range->m_heigth = param.zLength;
                    break;
                case HitHintZoneType::Circle:
                    // The circle's radius goes into m_ChildRadius, the field that takes the inner
                    // radius for a ring; m_Radius is left as the copy has it.
                    range->m_ChildRadius = circleRadius;
                    range->m_Angle = 360;
                    break;
                case HitHintZoneType::DynamicSector:
                    range->m_Radius = cylinderRadius;
                    range->m_Angle = cylinderAngle;
                    break;
                case HitHintZoneType::Ring:
                    range->m_Radius = externalRadius;
                    range->m_ChildRadius = innerRadius;
                    break;
                case HitHintZoneType::Sector:
                    break;
            }
        } else {
            // Only reported: the unsized warning is still placed and returned.
            engine::Log::Error("---, Assets/" + Attrs::Shortened(hintTemplatePath) + kNoRangeComponent);
        }
    }
    if (engine::GameObject* source = GetContextSource()) setHitZonePos(warning, source);
    // This replaces the rotation with a plain turn by localYRotate. Trigger calls setHitZonePos
    // after the build, so the facing relative to the source is the one that lasts there.
    warning->transform()->SetLocalRotation(engine::Euler(0.0f, localYRotate, 0.0f));
    return warning;
}

void PlayHitHint::setHitZonePos(engine::GameObject* object, engine::GameObject* source) {
    if (!object || !source) return;
    PlaceAtSource(*object->transform(), *source->transform(), offset, localYRotate);
}

// Without a source nothing is built or moved, and an existing warning stays where it was.
void PlayHitHint::Trigger(engine::GameObject*) {
    engine::GameObject* source = GetContextSource();
    if (source && updateHitHint()) setHitZonePos(hitZoneObject.Get(), source);
}

// Repeating the whole trigger on each update makes the warning follow a moving source and pick up
// sizes edited while the window is open.
void PlayHitHint::UpdateTime(engine::GameObject* actor, float, float) { Trigger(actor); }

void PlayHitHint::End(engine::GameObject*) {
    if (engine::GameObject* warning = hitZoneObject.Get()) warning->SetActive(false);
}

void PlayHitHint::OnDestroy() {
    if (engine::GameObject* warning = hitZoneObject.Get()) engine::Object::Destroy(warning);
}

void PlayHitHint::ResetHitHint() {
    if (!engine::GUI::changed) return;
    // The result is not needed, because the object is tested below. Unlike Trigger, the upkeep
    // runs here even without a source.
    updateHitHint();
    engine::GameObject* source = GetContextSource();
    if (hitZoneObject && source) setHitZonePos(hitZoneObject.Get(), source);
}

// ---- the element

void PlayHitHint::Marshal(Attrs& attrs) {
    attrs.SetStr("zoneType", HitHintZoneTypeName(hitZoneType));
    // A negative facing is written one full turn higher: -90 becomes 270, while 45 stays 45. The
    // member itself is not changed.
    const auto facing = [&] { attrs.SetFloat("localYRotate", localYRotate < 0.0f ? localYRotate + 360.0f : localYRotate); };
    // The write order differs by shape: a dynamic sector puts its angle before the offset, the
    // others begin with the offset. Circle and ring write no facing.
    switch (hitZoneType) {
        case HitHintZoneType::Cube:
            attrs.SetVector3("offset", offset);
            attrs.SetFloat("cubeXLength", cubeXLength);
            attrs.SetFloat("cubeZLength", cubeZLength);
            facing();
            break;
        case HitHintZoneType::Sector:
            attrs.SetVector3("offset", offset);
            facing();
            break;
        case HitHintZoneType::Circle:
            attrs.SetVector3("offset", offset);
            attrs.SetFloat("circleRadius", circleRadius);
            attrs.SetInt("circleAngle", circleAngle);
            break;
        case HitHintZoneType::DynamicSector:
            attrs.SetInt("cylinderAngle", cylinderAngle);
            attrs.SetVector3("offset", offset);
            attrs.SetFloat("cylinderRadius", cylinderRadius);
            attrs.SetInt("segment", segment);
            facing();
            break;
        case HitHintZoneType::Ring:
            attrs.SetVector3("offset", offset);
            attrs.SetFloat("externalRadius", externalRadius);
            attrs.SetFloat("innerRadius", innerRadius);
            break;
    }
    attrs.SetBool("skillRangeNotHitHint", skillRangeNotHitHint);
    attrs.SetStr("path", engine::AsciiLower(hintTemplatePath));
    attrs.SetBool("isUseLockedOffsetPos", isUseLockedOffsetPos);
}

void PlayHitHint::Unmarshal(Attrs& attrs) {
    const std::string name = attrs.GetStr("zoneType");
    const std::optional<HitHintZoneType> shape = ParseHitHintZoneType(name);
    if (shape) {
        hitZoneType = *shape;
        // Read for every known shape, since each of them writes an offset.
        offset = attrs.GetVector3Def("offset", engine::Vec3(0.0f));
        // Defaults for absent attributes are not always the members' initial values: a cube
        // without "cubeXLength" gets 0, not the 2 a new node starts with. Sizes of the other
        // shapes keep what they held.
        switch (*shape) {
            case HitHintZoneType::Cube:
                cubeXLength = attrs.GetFloatDef("cubeXLength", 0.0f);
                cubeZLength = attrs.GetFloatDef("cubeZLength", 0.0f);
                break;
            case HitHintZoneType::Circle:
                circleRadius = attrs.GetFloatDef("circleRadius", 1.0f);
                circleAngle = attrs.GetIntDef("circleAngle", 360);
                break;
            case HitHintZoneType::DynamicSector:
                cylinderAngle = attrs.GetIntDef("cylinderAngle", 0);
                cylinderRadius = attrs.GetFloatDef("cylinderRadius", 0.0f);
                segment = attrs.GetIntDef("segment", 10);
                break;
            case HitHintZoneType::Ring:
                externalRadius = attrs.GetFloatDef("externalRadius", 0.0f);
                innerRadius = attrs.GetFloatDef("innerRadius", 0.0f);
                break;
            case HitHintZoneType::Sector:
                break;
        }
        // A ring element never carries a facing, so a ring read faces 0.
        if (*shape != HitHintZoneType::Circle) localYRotate = attrs.GetFloatDef("localYRotate", 0.0f);
    } else {
        // The shape, offset, sizes and facing all stay as they were; the common attributes below
        // are still read.
        engine::Log::Error(Attrs::Shortened(name) + " hitZoneType not supported");
    }
    skillRangeNotHitHint = attrs.GetBoolDef("skillRangeNotHitHint", false);
    hintTemplatePath = engine::AsciiLower(attrs.GetStrDef("path", ""));
    isUseLockedOffsetPos = attrs.GetBoolDef("isUseLockedOffsetPos", false);
}

}  // namespace Effector
