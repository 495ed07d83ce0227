#pragma once
// Kinds of hit zone. The track group builds a zone object for every kind but
// Self and LockedTarget (EffectorTrackGroup::CreateRuntimeHitZone): the cube
// model for Cube, a cylinder model for the zone angle for the others.
//
// In effect files a kind is written by its name, "Self" ... "SfxSelf".

#include <cstdint>
#include <optional>
#include <string_view>

namespace Effector {

enum class HitZoneType : std::int32_t {
    Self = 0,
    LockedTarget = 1,
    Cube = 2,
    Cylinder = 3,
    Caster = 4,
    Sender = 5,
    Ring = 6,
    FullScene = 7,
    SfxSelf = 8,
};

// The kind's name; "" for a value that is no kind.
std::string_view HitZoneTypeName(HitZoneType type);
// The kind of an exact name; none for anything else.
std::optional<HitZoneType> ParseHitZoneType(std::string_view name);

}  // namespace Effector
