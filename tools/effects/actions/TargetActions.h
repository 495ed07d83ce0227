#pragma once
// Where a skill hits. "Target" keeps a zone object (EffectorTrackGroup::
// CreateRuntimeHitZone) placed at its context source on every update and
// records which dummy targets (the children of "defencersContainer") lie in
// it while its window is open; its filters, cap and mark buff are saved for
// the game. "Modifier" holds overrides of node values for a talent; it only
// stores, saves and loads them.
//
// Both are tag elements: no "time" or "duration"; they fire at their
// parent's fire time. A target lasts as long as a missile parent, else 0.2 s.
//
// Main thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "tools/effects/tree/EffectorAction.h"
#include "tools/effects/tree/HitZoneType.h"

namespace Effector {

// Whom a target may hit, for the game: any combination of the flags.
enum class TargetType : std::int32_t {
    Self = 1,
    Team = 2,
    Hostile = 4,
    FriendPlayer = 8,
    FriendFightNpc = 16,
    Master = 32,
    HostilePlayer = 64,
    HostileNpc = 128,
    HostileAiPlayer = 256,
    FriendAiPlayer = 512,
    MarkBuffCfgId = 1024,
    SameCamp = 2048,
    Profession_Jian = 4096,
    Profession_Qiang = 8192,
    Profession_Shu = 16384,
    Profession_Yi = 32768,
    Male = 65536,
    Female = 131072,
    Profession_ShenJi = 262144,
    Profession_HuaYu = 524288,
    Self_Pet = 1048576,
    Profession_AnYing = 2097152,
    Profession_LingFeng = 4194304,
};

inline bool HasFlag(TargetType set, TargetType flag) {
    return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(flag)) != 0;
}

// The dummy targets hit in the current window, in the order they were hit
// (the value is always true).
using HitInfoDic = std::vector<std::pair<engine::Ref<engine::GameObject>, bool>>;

// "Target". Attributes after "zoneType" by zone type, then the common ones:
//   Cube       offset cubeXLength cubeZLength bottomHeight topHeight maxTarget
//   Cylinder   cylinderAngle offset cylinderRadius bottomHeight topHeight maxTarget
//   Ring       offset innerRadius externalRadius bottomHeight topHeight maxTarget cylinderAngle
//   FullScene  maxTarget
//   common     localYRotate targetType referIsCaster markBuffId areaRandom
// Sizes, heights, radii, the cylinder angle of a Cylinder and every
// "maxTarget" are required; an unknown "zoneType" is reported and keeps the
// node's type (only the common attributes are read then).
class PlayTarget : public EffectorAction {
public:
    // The message of a mark buff missing from the buff table.
    static constexpr const char* kMissingMarkBuff =
        "警告：BuffId标记 值在buff.csv中不存在，请指定一个存在的！！！！！！！";

    HitZoneType hitZoneType = HitZoneType::Cylinder;  // Zone kind.
    engine::Vec3 offset{0.0f};    // Zone centre from the context source, world units.
    float bottomHeight = 0.0f;    // Zone bottom above the source.
    float topHeight = 2.0f;       // Zone top above the source.
    float localYRotate = 0.0f;    // Facing about the vertical, degrees.
    std::int32_t maxTarget = -1;  // Targets hit per window; 0 or less: no cap.
    TargetType targetType = TargetType::Hostile;  // Filter, for the game.
    bool referIsCaster = false;   // For the game.
    std::int32_t markBuffId = 0;  // The buff of the MarkBuffCfgId filter.
    bool areaRandom = false;      // For the game.
    float cubeXLength = 2.0f;     // Cube size.
    float cubeZLength = 1.0f;
    std::int32_t cylinderAngle = 360;  // Cylinder or ring angle, degrees.
    float cylinderRadius = 1.0f;
    float innerRadius = 1.0f;     // Ring radii.
    float externalRadius = 2.0f;
    std::int32_t styleIndex = 0;  // Editor-side style choice; not saved.

    engine::Ref<engine::GameObject> hitZoneObject;  // The zone object this node owns.
    HitZoneType lastInstantiatedHitZoneType = HitZoneType::Self;  // Kind of the last built zone.
    std::int32_t lastInstantiatedHitCylinderAngle = -1;            // Its angle.
    float lastInnerRadius = -1.0f;                                 // Its ring radii.
    float lastExternalRadius = -1.0f;
    HitInfoDic hitInfoDic;  // Dummy targets hit in the current window.

    // Zone upkeep; a usable zone object is activated.
    void Trigger(engine::GameObject* actor) override;
    // At the context source: zone upkeep, the zone sized and placed, its
    // renderers shown as Settings::ShowHitZone says, then the hit check.
    void UpdateTime(engine::GameObject* actor, float runningTime, float deltaTime) override;
    // Empties the hit map and deactivates the zone object.
    void End(engine::GameObject* actor) override;
    void OnDestroy() override;
    // A target whose zone is not Self leaves its parent without a context source.
    bool HidesParentContext() const override { return hitZoneType != HitZoneType::Self; }
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;

    // Builds, rebuilds or drops the zone object for the current zone type
    // (rebuilt when the type, the cylinder angle or the ring radii changed;
    // none for Self and LockedTarget). An inactive zone object is activated
    // on the layer "Fighter". True when a zone object is in use.
    bool updateHit();
    // Adds to the hit map, up to maxTarget, every dummy target (a direct
    // child of "defencersContainer", in child order) whose first active
    // renderer's world box overlaps any collider on the layer "Hero" (the
    // zone's own collider counts only while the zone is on that layer); a
    // dummy hit for the first time gets a HittedSfxHelper. The time is not read.
    void checkHit(float time = 0.0f);
    const HitInfoDic& GetHitInfoDic() const { return hitInfoDic; }
    // False, with kMissingMarkBuff logged, when the target filters by mark
    // buff and the buff table has no row `buffId`.
    bool checkMarkBuffIdValide(std::int32_t buffId);

    // The zone's size: (cubeXLength, h, cubeZLength) for Cube, else
    // (2r, h, 2r), h = topHeight - bottomHeight when positive, else 10.
    engine::Vec3 ZoneScale() const;
    // The zone's centre from the source in world units: offset raised by the
    // middle of bottomHeight and topHeight.
    engine::Vec3 ZoneOffset() const;

private:
    bool IsHit(const engine::GameObject* dummy) const;
    void DropZoneObject();
};

// "Modifier": overrides for the talent `talentID`, each present when its
// flag is set: "talent" (required), then "path", "slot", "cylinderRadius",
// "cubeXLength" and "cubeZLength" (both or neither), "targetType",
// "maxTarget". An override's value is required when its attribute is there.
// A "path" whose template is not in the project is kept and written back.
class PlayModifier : public EffectorAction {
public:
    std::int32_t talentID = 0;
    bool modifyPath = false;
    engine::Ref<engine::GameObject> sfxTemplate;  // The effect template of the override.
    std::string path;                             // Its stored asset path.
    bool modifySlot = false;
    std::vector<std::int32_t> slot;  // Effect-buff slot ids.
    bool modifyRadius = false;
    float cylinderRadius = 1.0f;
    bool modifyCube = false;
    float cubeXLength = 1.0f;
    float cubeZLength = 1.0f;
    bool modifyTargetType = false;
    TargetType targetType = TargetType::Hostile;
    bool modifyMaxTarget = false;
    std::int32_t maxTarget = -1;

    void Trigger(engine::GameObject*) override {}
    void End(engine::GameObject*) override {}
    void Marshal(Attrs& attrs) override;
    void Unmarshal(Attrs& attrs) override;
};

}  // namespace Effector
