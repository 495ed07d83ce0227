#pragma once
// A polyline of points that scripts add, drawn in the editor's gizmo pass
// (n points, n - 1 segments, in the gizmo colour in force) and removed,
// the component only, once its remaining lifetime drops below 0.

#include <vector>

#include "engine/gizmo/Gizmos.h"
#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"

class DebugLine : public engine::GameBehaviour, public engine::GizmoDrawer {
public:
    std::vector<engine::Vec3> Vector3List;  // Points in world coordinates.
    int Index = 0;                          // Free for the scripts; no host code reads it.
    float DestroyTime = 10;                 // Remaining lifetime, seconds of scaled time.

    void AddPoint(const engine::Vec3& point) { Vector3List.push_back(point); }

    void Update() override;
    void OnDrawGizmos() override;
};
