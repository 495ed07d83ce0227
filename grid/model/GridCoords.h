#pragma once
// The one rule that turns a coordinate into a cell index, and its inverse.

namespace Brisel {

// The quotient truncated toward zero, one lower for a negative (or NaN)
// coordinate. This is deliberately not floor: an exact negative multiple of
// the step lands one cell lower than floor would put it (-1.0 / 0.5 -> -3).
// Results beyond the int range saturate; NaN gives the lowest int.
int GetGridByPosition(float position, float step);

// Centre of a cell along one axis.
inline float GetPositionByGrid(int grid, float step) {
    return (static_cast<float>(grid) + 0.5f) * step;
}

}  // namespace Brisel
