#pragma once
// A character controller: moves its object by a horizontal velocity per
// frame. Headless there is no ground to fall onto, so gravity is not
// applied; the last velocity asked for is kept for tools and tests.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class CharacterController : public Component {
public:
    // Moves by the horizontal part of `speed` (units per second) for this
    // frame's scaled time. Always reports grounded.
    bool SimpleMove(const Vec3& speed);

    Vec3 velocity{0.0f};  // Last velocity passed to SimpleMove.
    int moveCount = 0;    // SimpleMove calls so far.
};

}  // namespace engine
