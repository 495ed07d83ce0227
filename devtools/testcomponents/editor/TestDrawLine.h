#pragma once
// Draws a line between two transforms in the editor's gizmo pass, in the
// gizmo colour in force; nothing when either is missing.

#include "engine/gizmo/Gizmos.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"

class TestDrawLine : public engine::GameBehaviour, public engine::GizmoDrawer {
public:
    engine::Transform* transform1 = nullptr;  // Start of the line; set in the editor.
    engine::Transform* transform2 = nullptr;  // End of the line; set in the editor.

    void OnDrawGizmos() override {
        if (transform1 && transform2) engine::Gizmos::DrawLine(transform1->position(), transform2->position());
    }
};
