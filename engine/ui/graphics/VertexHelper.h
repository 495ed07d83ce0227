#pragma once
// Collects the mesh of one UI graphic while it is built: a graphic's
// OnPopulateMesh fills it, the mesh modifiers on the object then change it
// in component order, and the result goes to the object's CanvasRenderer.
//
// Indices are triangles, three per face. Reading or writing a vertex that
// is not there throws std::out_of_range naming the index and the count.

#include <array>
#include <vector>

#include "engine/ui/graphics/UIVertex.h"

namespace engine {

class VertexHelper {
public:
    void Clear();
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddVert(const Vec3& position, const Color32& color, const Vec4& uv0);
    // Refused (std::out_of_range) unless all three are existing vertices.
    void AddTriangle(int idx0, int idx1, int idx2);
    // Four corners in order (top-left, top-right, bottom-right, bottom-left
    // for text), two triangles 0-1-2 and 2-3-0.
    void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
    // A triangle list: every three vertices one face.
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);

    void PopulateUIVertex(UIVertex& vertex, int i) const;
    void SetUIVertex(const UIVertex& vertex, int i);
    // The triangles as a list, three vertices per face.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::size_t Checked(int i) const;

    std::vector<UIVertex> vertices_;  // In the order they were added.
    std::vector<int> indices_;        // Three per triangle.
};

}  // namespace engine
