/*
 * Finds the lowest and highest vertex of a mesh, turns each vertex's height into a fraction
 * between them and overwrites its colour, alpha included. The previous colour plays no part in the
 * result.
 */
#include "ui/text/UICustomTextGradient.h"

#include <vector>

#include "engine/ui/graphics/VertexHelper.h"

using namespace engine;

Color32 UICustomTextGradient::CenterColor(const Color32& bottom, const Color32& top, float t) const {
    // A center of 1 would make the last division below divide by zero.
    if (center == 0.0f) return bottom;
    if (center == 1.0f) return top;
    const Color32 mid = Lerp(bottom, top, 0.5f);
    // With center 0.25, t 0.1 lies 0.4 of the way from bottom to mid, and t 0.7 lies 0.6 of the
    // way from mid to top.
    if (t < center) return Lerp(bottom, mid, t / center);
    return Lerp(mid, top, (t - center) / (1.0f - center));
}

void UICustomTextGradient::ModifyMesh(VertexHelper& vh) {
    if (!IsActive() || vh.currentVertCount() == 0) return;
    std::vector<UIVertex> vertices = vh.vertices();
    float top = vertices[0].position.y, bottom = vertices[0].position.y;
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        const float y = vertices[i].position.y;
        if (y > top)
            top = y;
        else if (y < bottom)
            bottom = y;
    }
    const float height = top - bottom;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        UIVertex& v = vertices[i];
        const float t = height > 0.0f ? (v.position.y - bottom) / height : 0.0f;
        v.color = CenterColor(bottomColor, topColor, t);
        vh.SetUIVertex(v, static_cast<int>(i));
    }
}
