#pragma once
// Builds the flat fan mesh of a sector warning and keeps the last one, so
// warnings of (nearly) the same shape share a mesh. This fan is centred on a
// start angle and runs from its larger angle to its smaller one.

#include <memory>

#include "engine/physics/Mesh.h"

class SectorMeshCreator {
public:
    float radius = 0.0f;                    // Radius of the cached mesh.
    float startAngleDegree = 0.0f;          // Its centre direction.
    float angleDegree = 0.0f;               // Its opening.
    int segments = 0;                       // Its triangle count.
    std::shared_ptr<engine::Mesh> cacheMesh;  // The cached mesh; null until the first build.

    // The cached mesh when the cache test passes, otherwise a new one (which
    // becomes the cache with its four parameters).
    std::shared_ptr<engine::Mesh> CreateMesh(float radius, float startAngleDegree, float angleDegree, int segments,
                                             int angleDegreePrecision, int radiusPrecision);
    // True when the cache test fails (a build is needed), also with no cache.
    bool checkDiff(float radius, float startAngleDegree, float angleDegree, int segments, int angleDegreePrecision,
                   int radiusPrecision) const;
    // A new fan: the centre then segments + 1 rim vertices, texture
    // coordinates mapping the unit circle onto 0..1. Segment counts below 1
    // make one triangle, above kMaxSegments that many.
    static std::shared_ptr<engine::Mesh> Create(float radius, float startAngleDegree, float angleDegree, int segments);

    static constexpr int kMaxSegments = 4096;
};
