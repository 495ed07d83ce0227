#pragma once
// Mesh geometry: what colliders read (vertices and triangle indices) and
// what renderers and mesh filters keep beside it (texture coordinates, the
// number of blend shapes).

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct Mesh {
    std::string name;            // Asset name.
    std::vector<Vec3> vertices;  // Positions in the mesh's own space.
    std::vector<int> triangles;  // Three vertex indices per triangle.
    std::vector<Vec2> uv;        // Texture coordinates, one per vertex (or none).
    int blendShapeCount = 0;     // Blend shapes a skinned renderer can weight.
};

}  // namespace engine
