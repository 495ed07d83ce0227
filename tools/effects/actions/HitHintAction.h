#pragma once
// "HitHint": the ground warning shown before a hit. It copies a warning
// template (assigned by the editor side; the file only keeps its path) at
// the scene root, sizes the template's AttackRange from its own attributes
// and keeps the warning at the context source while its window is open.
//
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "tools/effects/tree/EffectorAction.h"

namespace Effector {

struct HitZoneParam;

// Warning shapes.
enum class HitHintZoneType : std::int32_t { Cube = 0, Sector = 1, Circle = 2, DynamicSector = 3, Ring = 4 };

std::string_view HitHintZoneTypeName(HitHintZoneType type);
std::optional<HitHintZoneType> ParseHitHintZoneType(std::string_view name);

// Attributes after "time" and "duration": "zoneType", then by shape
//   Cube           offset cubeXLength cubeZLength localYRotate
//   Sector         offset localYRotate
//   Circle         offset circleRadius circleAngle
//   DynamicSector  cylinderAngle offset cylinderRadius segment localYRotate
//   Ring           offset externalRadius innerRadius
// then "skillRangeNotHitHint", "path" (the template path, lower case) and
// "isUseLockedOffsetPos". Every value has a default; an unknown "zoneType"
// is reported, keeps the shape and reads no shape attribute.
class PlayHitHint : public EffectorAction {
public:
    // Logged, after "---, Assets/" and the template path, for a template
    // without the range component its shape sizes.
    static constexpr const char* kNoRangeComponent = " 预警模板上没有绑定AttackRange范围组件！！！";

    HitHintZoneType hitZoneType = HitHintZoneType::Cube;  // Warning shape.
    engine::Vec3 offset{0.0f};     // Centre from the context source, world units.
    float localYRotate = 0.0f;     // Facing about the vertical, degrees.
    engine::Ref<engine::GameObject> hintTemplate;  // The warning template (editor side).
    std::string hintTemplatePath;  // Its asset path, lower case.
    float cubeXLength = 2.0f;      // Rectangle size.
    float cubeZLength = 1.0f;
    float circleRadius = 1.0f;
    std::int32_t circleAngle = 360;
    std::int32_t cylinderAngle = 45;  // Dynamic sector angle, degrees.
    float cylinderRadius = 1.0f;      // Dynamic sector radius.
    std::int32_t segment = 10;        // Dynamic sector segments.
    float innerRadius = 1.0f;         // Ring radii.
    float externalRadius = 2.0f;
    bool skillRangeNotHitHint = false;  // For the game.
    bool isUseLockedOffsetPos = false;  // For the game.

    engine::Ref<engine::GameObject> hitZoneObject;  // The warning this node owns.
    HitHintZoneType lastInstantiatedHitZoneType = HitHintZoneType::Cube;  // What it was built as.
    float lastCubeXLength = -1.0f;
    float lastCubeZLength = -1.0f;
    float lastCylinderRadius = -1.0f;
    std::int32_t lastSegment = -1;
    std::int32_t lastInstantiatedHitCylinderAngle = -1;
    float lastCircleScale = 1.0f;
    float lastCircleAngle = 360.0f;
    float lastInnerRadius = -1.0f;
    float lastExternalRadius = -1.0f;

    // Both: at the context source, hint upkeep, then the warning placed.
    void Trigger(engine::GameObject* actor) override;
    void UpdateTime(engine::GameObject* actor, float runningTime, float deltaTime) override;
    // Deactivates the warning.
    void End(engine::GameObject* actor) override;
    // The warning lives at the scene root, outside the effect: it goes with the node.
    void OnDestroy() override;
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;

    // Keeps the warning or builds it anew when its shape or size changed (a
    // new shape also drops the template); an inactive warning is activated
    // on the layer "Fighter". True when a warning exists.
    bool updateHitHint();
    // A copy of the template at the scene root, its AttackRange sized for the
    // shape, placed at the context source (when there is one) and turned by
    // localYRotate; none without a template.
    engine::GameObject* CreateRuntineHitHintZone(HitHintZoneType shape, const HitZoneParam& param);
    // The warning at offset from the source, facing localYRotate from its forward.
    void setHitZonePos(engine::GameObject* object, engine::GameObject* source);
    // For the tool panel: when a control changed in this GUI pass
    // (engine::GUI::changed), the upkeep, then the warning placed when it
    // and a context source exist.
    void ResetHitHint();

private:
    bool Reusable() const;
};

}  // namespace Effector
