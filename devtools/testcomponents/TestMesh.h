#pragma once
// A flat circular sector (a fan of triangles) in the object's horizontal
// plane, handed each frame to the mesh filter on the same object and
// outlined in the editor. The creator keeps its last mesh and rebuilds only
// when the segment count changes or the radius or angle moves by at least
// one precision step from the cached values.

#include <memory>

#include "engine/gizmo/Gizmos.h"
#include "engine/math/Math.h"
#include "engine/physics/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameBehaviour.h"

class TestMesh : public engine::GameBehaviour, public engine::GizmoDrawer {
public:
    class SectorMeshCreator {
    public:
        // The cached mesh, rebuilt first when a change is due (see checkDiff).
        std::shared_ptr<engine::Mesh> CreateMesh(float radius, float angleDegree, int segments,
                                                 int angleDegreePrecision, int radiusPrecision);
        // A new sector mesh. A count of 0 or less builds one triangle over the
        // whole opening.
        std::shared_ptr<engine::Mesh> Create(float radius, float angleDegree, int segments) const;
        // True when the request differs from the cached mesh by a segment
        // count or by at least one precision step of angle or radius.
        bool checkDiff(float radius, float angleDegree, int segments, int angleDegreePrecision,
                       int radiusPrecision) const;

        float radius = 0;                          // Radius of the cached mesh.
        float angleDegree = 0;                     // Opening of the cached mesh, degrees.
        int segments = 0;                          // Segment count as requested for the cached mesh.
        std::shared_ptr<engine::Mesh> cacheMesh;   // Last mesh built; none at first.
    };

    float radius = 2;                 // Sector radius, local units.
    float angleDegree = 100;          // Opening angle, degrees.
    int segments = 10;                // Triangles in the fan.
    int angleDegreePrecision = 1000;  // Steps per degree below which an angle change is ignored.
    int radiusPrecision = 1000;       // Steps per unit below which a radius change is ignored.
    engine::MeshFilter* meshFilter = nullptr;  // Mesh filter of the same object.
    SectorMeshCreator creator;                 // Owner of the mesh shown.

    void Awake() override;
    void Update() override;
    void OnDrawGizmos() override;
    void OnDrawGizmosSelected() override;

    // Outlines each triangle (a-b, a-c, b-c) in world space in the gizmo colour.
    void DrawMesh();
    engine::Vec3 convert2World(const engine::Vec3& point) const;

    // (a - b) * precision truncated toward zero, saturated to the int range
    // (and 0 for a difference that is not a number).
    static int PrecisionSteps(float a, float b, int precision);
};
