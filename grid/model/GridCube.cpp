#include "grid/model/GridCube.h"

namespace Brisel {

// The cell coordinates are taken for the bakers' convenience but not kept:
// a slab is always reached through its cell.
GridCube::GridCube(std::uint8_t mask_, std::uint16_t regionID_, float topY_, float bottomY_, int /*gridX*/,
                   int /*gridZ*/, std::uint8_t indexOfCubeArray_)
    : mask(mask_), regionID(regionID_), topY(topY_), bottomY(bottomY_), indexOfCubeArray(indexOfCubeArray_) {}

}  // namespace Brisel
