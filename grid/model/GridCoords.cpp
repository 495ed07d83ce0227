/*
 * Maps a coordinate to its cell index, working in double so that the shift for negatives and the
 * range checks come before the narrowing to int.
 */
#include "grid/model/GridCoords.h"

#include <climits>
#include <cmath>

namespace Brisel {

int GetGridByPosition(float position, float step) {
    const double q = std::trunc(static_cast<double>(position) / static_cast<double>(step));
    if (std::isnan(q)) return INT_MIN;
    double cell = q;
    if (position < 0 || std::isnan(position)) cell -= 1;
    if (cell <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (cell >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(cell);
}

}  // namespace Brisel
