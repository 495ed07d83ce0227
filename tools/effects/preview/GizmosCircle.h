#pragma once
// Draws a circle gizmo of m_Radius in the XZ plane of m_Transform's local
// space, as a ring of lines with the angle step m_Theta (radians).

#include "engine/gizmo/Gizmos.h"
#include "engine/math/Color.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"

namespace Effector {

class GizmosCircle : public engine::GameBehaviour, public engine::GizmoDrawer {
public:
    // The smallest angle step; a smaller one is raised to it.
    static constexpr float kMinTheta = 0.0001f;

    engine::Ref<engine::Transform> m_Transform;    // Space of the circle; set in the editor.
    float m_Radius = 1.0f;                         // Radius.
    float m_Theta = 0.1f;                          // Angle step in radians.
    engine::Color m_Color = engine::Color::red();  // Line colour.

    void SetColor(const engine::Color& color) { m_Color = color; }

    // Raises std::runtime_error "Transform is NULL." without m_Transform.
    void Start() override;
    void OnDrawGizmos() override;
};

}  // namespace Effector
