#pragma once
// Bake settings shared by the shape bakers, and the walkable-height rule
// every baker applies at the start of a bake.

#include <algorithm>
#include <cmath>

namespace GridEditor {

// Clamps the angle to [5, 85] degrees and returns step * tan(angle), the
// largest height difference between neighbouring walkable cubes.
inline float WalkableHeight(float step, float& walkableAngle) {
    walkableAngle = std::clamp(walkableAngle, 5.0f, 85.0f);
    return step * static_cast<float>(std::tan(static_cast<double>(walkableAngle * 0.017453292f)));
}

struct Config {
    float Step = 0.5f;                         // Cell size in X and Z.
    float WalkableAngle = 60;                  // Steepest walkable slope in degrees.
    float MaxHeightThatCanWalk = 0.86602545f;  // Recomputed from the two above by every bake.

    // Clamps the angle and derives the walkable height from it.
    void Apply() { MaxHeightThatCanWalk = WalkableHeight(Step, WalkableAngle); }
};

}  // namespace GridEditor
