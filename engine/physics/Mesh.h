#pragma once
// Mesh geometry: what colliders read (vertices and triangle indices) and
// what renderers and mesh filters keep beside it (texture coordinates, the
// number of blend shapes).

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

namespace engine {

struct Mesh {
    std::string name;            // Asset name.
    std::vector<Vec3> vertices;  // Positions in the mesh's own space.
    std::vector<int> triangles;  // Three vertex indices per triangle.
    std::vector<Vec2> uv;        // Texture coordinates, one per vertex (or none).
    int blendShapeCount = 0;     // Blend shapes a skinned renderer can weight.
    Bounds bounds;               // Box around the vertices, as of the last RecalculateBounds.

    // The smallest box holding every vertex; an empty mesh gets the zero box.
    void RecalculateBounds() {
        if (vertices.empty()) {
            bounds = Bounds();
            return;
        }
        Vec3 mn = vertices[0], mx = vertices[0];
        for (const Vec3& v : vertices) {
            mn = glm::min(mn, v);
            mx = glm::max(mx, v);
        }
        bounds.SetMinMax(mn, mx);
    }
};

}  // namespace engine
