/*
 * Builds a triangle mesh from a vertex list and an index list, three indices to a triangle. Single
 * vertices go in before the triangles that name them; quads and triangle streams append both, with
 * indices counted from the vertices already present.
 */
#include "engine/ui/graphics/VertexHelper.h"

#include <stdexcept>
#include <string>

namespace engine {

void VertexHelper::Clear() {
    vertices_.clear();
    indices_.clear();
}

std::size_t VertexHelper::Checked(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= vertices_.size())
        throw std::out_of_range("vertex index " + std::to_string(i) + " out of range (" +
                                std::to_string(vertices_.size()) + " vertices)");
    return static_cast<std::size_t>(i);
}

void VertexHelper::AddVert(const Vec3& position, const Color32& color, const Vec4& uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    vertices_.push_back(v);
}

void VertexHelper::AddTriangle(int idx0, int idx1, int idx2) {
    // All three are checked before the insert, so a bad index throws with the list unchanged.
    Checked(idx0);
    Checked(idx1);
    Checked(idx2);
    indices_.insert(indices_.end(), {idx0, idx1, idx2});
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
    const int start = currentVertCount();
    vertices_.insert(vertices_.end(), quad.begin(), quad.end());
    // The two triangles share corners 0 and 2: after 4 existing vertices the indices are 4, 5, 6
    // and 6, 7, 4.
    indices_.insert(indices_.end(), {start, start + 1, start + 2, start + 2, start + 3, start});
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    const int start = currentVertCount();
    // Only whole triangles are taken: of 8 vertices, 6 go in and 2 are dropped.
    const std::size_t faces = stream.size() / 3;
    vertices_.insert(vertices_.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(faces * 3));
    for (std::size_t i = 0; i < faces * 3; ++i)
        indices_.push_back(start + static_cast<int>(i));
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int i) const {
    vertex = vertices_[Checked(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
    vertices_[Checked(i)] = vertex;
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    // Shared vertices are repeated for each index, so one quad of 4 vertices gives a stream of 6.
    for (int i : indices_)
        stream.push_back(vertices_[static_cast<std::size_t>(i)]);
}

}  // namespace engine
