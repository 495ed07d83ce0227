#pragma once
// Kinds of hit zone. The track group builds a zone object for every kind but
// Self and LockedTarget (EffectorTrackGroup::CreateRuntimeHitZone): the cube
// model for Cube, a cylinder model for the zone angle for the others.

#include <cstdint>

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

}  // namespace Effector
