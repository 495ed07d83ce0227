/*
 * Steps along a 2D segment from cell to cell, keeping the current cell and the point where the
 * segment entered it. The constructor sets both to the start, so Current is valid before the first
 * MoveNext. Each MoveNext crosses one border, or two at an exact corner, until the target's cell
 * is reached.
 */
#include "grid/move/Line2DIterator.h"

#include <algorithm>
#include <cmath>

#include "grid/model/GridCoords.h"

namespace Brisel {

Line2DIterator::Line2DIterator(float step_, float sx, float sz, float tx, float tz)
    : step(step_),
      dirX(tx - sx),
      dirZ(tz - sz),
      targetGridX(GetGridByPosition(tx, step_)),
      targetGridZ(GetGridByPosition(tz, step_)),
      currentGridX(GetGridByPosition(sx, step_)),
      currentGridZ(GetGridByPosition(sz, step_)),
      currentLocalX(sx),
      currentLocalZ(sz) {}

namespace {

// One step of the walk with "major" the axis that changes faster; the Z-major
// case calls it with the axes exchanged.
void StepMajor(float step, float dMajor, float dMinor, int& gMajor, int& gMinor, float& lMajor, float& lMinor,
               int targetMajor, int targetMinor) {
    const int sMajor = dMajor > 0 ? 1 : -1, sMinor = dMinor > 0 ? 1 : -1;
    const float k = dMinor / dMajor;
    const float bMajor = step * static_cast<float>(dMajor > 0 ? gMajor + 1 : gMajor);
    // With step 1, from (0.5, 0.5) in cell (0, 0) towards (2.5, 1.5), k is 0.5. The major border 1
    // is met at minor 0.75, short of the minor border 1, so e is -0.25 and only the major cell
    // advances.
    const float minorAt = lMinor + k * (bMajor - lMajor);
    const float bMinor = step * static_cast<float>(dMinor > 0 ? gMinor + 1 : gMinor);
    const float e = (minorAt - bMinor) * static_cast<float>(sMinor);
    if (e < 0) {
        gMajor += sMajor;
        lMajor = bMajor;
        lMinor = minorAt;
    } else if (e > 0) {
        gMinor += sMinor;
        lMajor = lMajor + (bMinor - lMinor) / k;
        lMinor = bMinor;
    } else {
        lMajor = bMajor;
        lMinor = minorAt;
        // The segment passes through a corner. An axis already in the target's cell stays there,
        // or the walk would step past it.
        if (gMajor != targetMajor) gMajor += sMajor;
        if (gMinor != targetMinor) gMinor += sMinor;
    }
}

}  // namespace

bool Line2DIterator::MoveNext() {
    if (currentGridX == targetGridX && currentGridZ == targetGridZ) return false;
    if (dirX == 0) {
        const int old = currentGridZ;
        currentGridZ += dirZ > 0 ? 1 : -1;
        // The larger index names the shared border: 3 to 4 crosses at 4 steps, 3 to 2 at 3 steps.
        currentLocalZ = step * static_cast<float>(std::max(old, currentGridZ));
    } else if (dirZ == 0) {
        const int old = currentGridX;
        currentGridX += dirX > 0 ? 1 : -1;
        currentLocalX = step * static_cast<float>(std::max(old, currentGridX));
    } else if (std::fabs(dirX) > std::fabs(dirZ)) {
        StepMajor(step, dirX, dirZ, currentGridX, currentGridZ, currentLocalX, currentLocalZ, targetGridX,
                  targetGridZ);
    } else {
        StepMajor(step, dirZ, dirX, currentGridZ, currentGridX, currentLocalZ, currentLocalX, targetGridZ,
                  targetGridX);
    }
    return true;
}

}  // namespace Brisel
