#pragma once
// Placing a preview zone (a target's zone object, a hint's warning) at its
// context source. The offset is in world units and turns with the source:
// it is divided by the source's lossy scale before the source's transform
// scales it back, so a scaled source leaves the zone where an unscaled one
// would. An axis of scale 0 puts the zone on the source along that axis.
//
// Angles turn into radians with the constant 3.14159, as the game's own
// preview does, not with the float nearest pi.

#include <cmath>

#include "engine/math/Math.h"
#include "engine/scene/Transform.h"

namespace Effector {

// `degrees` about the vertical as the direction (sin a, 0, cos a).
inline engine::Vec3 ZoneFacing(float degrees) {
    const float a = degrees / 180.0f * 3.14159f;
    return engine::Vec3(std::sin(a), 0.0f, std::cos(a));
}

// Puts `object` at `worldOffset` from the source and points its forward at
// the source's forward turned by `yRotate` degrees.
inline void PlaceAtSource(engine::Transform& object, const engine::Transform& source, const engine::Vec3& worldOffset,
                          float yRotate) {
    const engine::Vec3 s = source.lossyScale();
    auto unscaled = [](float v, float scale) { return scale != 0.0f ? v / scale : 0.0f; };
    object.SetPosition(source.TransformPoint(
        engine::Vec3(unscaled(worldOffset.x, s.x), unscaled(worldOffset.y, s.y), unscaled(worldOffset.z, s.z))));
    object.SetRotation(engine::LookRotation(source.TransformDirection(ZoneFacing(yRotate))));
}

}  // namespace Effector
