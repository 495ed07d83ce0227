#pragma once

namespace Brisel {

// Anything that owns slab tops in a merged column: the static map or a
// placed dynamic object. It answers the ground height near a point.
class ICollidable {
public:
    virtual ~ICollidable() = default;
    virtual float GetLerpY(float x, float y, float z, float lerpableHeight) const = 0;
};

}  // namespace Brisel
