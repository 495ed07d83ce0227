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
        Vec3 mn, mx;
        if (!VertexRange(mn, mx)) {
            bounds = Bounds();
            return;
        }
        bounds.SetMinMax(mn, mx);
    }

    // The smallest and largest vertex coordinates; false without vertices.
    bool VertexRange(Vec3& mn, Vec3& mx) const {
        if (vertices.empty()) return false;
        mn = mx = vertices[0];
        for (const Vec3& v : vertices) {
            mn = glm::min(mn, v);
            mx = glm::max(mx, v);
        }
        return true;
    }
};

// The world box of a mesh drawn or collided at a pose (world position,
// rotation and lossy scale): the box of its vertices, scaled, with its eight
// corners turned and moved, so a turned mesh can get a box looser than its
// vertices. Without a mesh or vertices, an empty box at the position.
inline Bounds PosedMeshBounds(const Mesh* mesh, const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Vec3 mn, mx;
    if (!mesh || !mesh->VertexRange(mn, mx)) {
        Bounds b;
        b.center = position;
        return b;
    }
    const Vec3 a = mn * scale, c = mx * scale;
    return PosedBox(position, rotation, (a + c) * 0.5f, glm::abs(c - a) * 0.5f);
}

}  // namespace engine
