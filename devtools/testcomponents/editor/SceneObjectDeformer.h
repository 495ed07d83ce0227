#pragma once
// An editor mesh deformer and its vertex handles. Handles are children (or
// grandchildren) of the deformed object; while a handle is marked, the
// editor draws it as a sphere and, when it is selected, moves the mesh
// vertices it stands for to its position.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gizmo/Gizmos.h"
#include "engine/math/Math.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"

class SceneObjectDeformer : public engine::GameBehaviour {
public:
    static constexpr const char* kNoGizmoScript = "No GizmoScript";

    engine::MeshFilter* MeshFilter = nullptr;  // Holds the shared mesh deformed; set in the editor.
    bool Initialized = false;                  // Kept for the editor tools.
    std::string MeshName = "Default";          // Kept for the editor tools.
    float GizmoSize = 0.05f;                   // Handle sphere radius, overriding the handles' own.
    std::vector<engine::GameObject*> objs;     // Kept for the editor tools.
    std::vector<engine::Vec3> vert;            // Mesh vertices in this object's local space.

    // Moves the vertices of the handle on obj and updates the mesh (and a
    // mesh collider on this object). Any failure logs "No GizmoScript" and
    // stops; vertices already moved stay moved.
    void AdjustVertices(engine::GameObject* obj);
};

class GizmoScript : public engine::GameBehaviour, public engine::GizmoDrawer {
public:
    bool pointsSelected = false;        // Drawn and active only while set.
    std::vector<std::int32_t> vertIndex;  // Indices into the deformer's vert.
    float GizmoSize = 0.01f;            // Radius when no deformer is found.

    // The deformer on the parent, else on the grandparent, else none.
    SceneObjectDeformer* FindDeformParent() const;
    float GetGizmoSize() const;
    void AdjustVert();

    void OnDrawGizmos() override;
    void OnDrawGizmosSelected() override;
};
