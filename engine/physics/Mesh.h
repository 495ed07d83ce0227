#pragma once
// Mesh geometry as colliders read it: vertices and triangle indices.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct Mesh {
    std::string name;            // Asset name.
    std::vector<Vec3> vertices;  // Positions in the mesh's own space.
    std::vector<int> triangles;  // Three vertex indices per triangle.
};

}  // namespace engine
