/*
 * Makes flat triangle fans in the x-z plane and reuses the last one while requests stay close to
 * it. CreateMesh asks checkDiff first; on a miss it calls Create and stores the request beside the
 * mesh. Callers receive a shared pointer, so a change made to one mesh shows wherever it was
 * handed out.
 */
#include "presentation/range/SectorMeshCreator.h"

#include <algorithm>
#include <cmath>

namespace {

// The integer part, truncated toward zero, is zero.
bool Same(float difference) {
    // Differences of 0.9 and -0.9 both count as equal, 1.0 does not.
    return std::trunc(difference) == 0.0f;
}

}  // namespace

bool SectorMeshCreator::checkDiff(float r, float start, float angle, int segs, int anglePrecision,
                                  int radiusPrecision) const {
    if (!cacheMesh) return true;
    // With a precision of 1000, an opening off by 0.0005 gives 0.5 and hits; off by 0.002 gives 2
    // and rebuilds. The start angle is unscaled, so it tolerates anything under one degree.
    return segs != segments || !Same(start - startAngleDegree) ||
           !Same((angle - angleDegree) * static_cast<float>(anglePrecision)) ||
           !Same((r - radius) * static_cast<float>(radiusPrecision));
}

std::shared_ptr<engine::Mesh> SectorMeshCreator::CreateMesh(float r, float start, float angle, int segs,
                                                            int anglePrecision, int radiusPrecision) {
    if (checkDiff(r, start, angle, segs, anglePrecision, radiusPrecision)) {
        cacheMesh = Create(r, start, angle, segs);
        radius = r;
        startAngleDegree = start;
        angleDegree = angle;
        // Kept as requested, not as clamped, so repeating an out-of-range count still hits the
        // cache.
        segments = segs;
    }
    return cacheMesh;
}

std::shared_ptr<engine::Mesh> SectorMeshCreator::Create(float r, float start, float angle, int segs) {
    segs = std::clamp(segs, 1, kMaxSegments);
    constexpr float kDegToRad = 0.017453292f;
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "sector";
    const int n = segs + 2;
    mesh->vertices.reserve(n);
    mesh->uv.reserve(n);
    mesh->vertices.emplace_back(0.0f);
    mesh->uv.emplace_back(0.5f, 0.5f);
    const float step = angle / static_cast<float>(segs);
    for (int k = 1; k <= segs + 1; ++k) {
        // For start 0, angle 120 and 10 segments the step is 12: k = 1 lies at 60 degrees, k = 11
        // at -60.
        const float theta = (start + angle / 2.0f - static_cast<float>(k - 1) * step) * kDegToRad;
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        mesh->vertices.emplace_back(c * r, 0.0f, s * r);
        mesh->uv.emplace_back(c * 0.5f + 0.5f, s * 0.5f + 0.5f);
    }
    mesh->triangles.reserve(3 * segs);
    for (int k = 1; k <= segs; ++k) {
        mesh->triangles.push_back(0);
        mesh->triangles.push_back(k);
        mesh->triangles.push_back(k + 1);
    }
    return mesh;
}
