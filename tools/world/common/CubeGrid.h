#pragma once
// A two-dimensional array [countX, countZ] of cube columns, each column
// bottom-up (index 0 the lowest). Columns are stored x-major.

#include <cstddef>
#include <vector>

namespace GridEditor {

template <class T>
struct CubeGrid {
    int countX = 0;                       // Cells along X.
    int countZ = 0;                       // Cells along Z.
    std::vector<std::vector<T>> columns;  // countX * countZ columns, index x * countZ + z.

    CubeGrid() = default;
    CubeGrid(int x, int z) : countX(x), countZ(z), columns(static_cast<std::size_t>(x) * z) {}

    std::vector<T>& at(int x, int z) { return columns[static_cast<std::size_t>(x) * countZ + z]; }
    const std::vector<T>& at(int x, int z) const { return columns[static_cast<std::size_t>(x) * countZ + z]; }
};

}  // namespace GridEditor
