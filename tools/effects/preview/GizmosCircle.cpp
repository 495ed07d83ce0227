/*
 * Draws the ring as chords between points spaced m_Theta apart, borrowing the global gizmo matrix
 * and colour and putting both back afterwards.
 */
#include "tools/effects/preview/GizmosCircle.h"

#include <cmath>
#include <stdexcept>

namespace Effector {

namespace {
constexpr float kTwoPi = 6.2831855f;  // 2 pi as a float.
}

void GizmosCircle::Start() {
    if (!m_Transform) throw std::runtime_error("Transform is NULL.");
}

void GizmosCircle::OnDrawGizmos() {
    const engine::Transform* space = m_Transform.Get();
    if (!space || !enabled()) return;
    // Written back to the field; a zero or negative step would keep the loop below from ever
    // reaching 2 pi.
    if (m_Theta < kMinTheta) m_Theta = kMinTheta;

    const engine::Mat4 savedMatrix = engine::Gizmos::matrix;
    const engine::Color savedColor = engine::Gizmos::color;
    engine::Gizmos::matrix = space->localToWorldMatrix();
    engine::Gizmos::color = m_Color;
    const engine::Vec3 first(m_Radius, 0.0f, 0.0f);
    engine::Vec3 last = first;
    // Angle 0 is already in `last`. With the default 0.1 the final step is about 6.2, and the line
    // after the loop closes the gap.
    for (float a = m_Theta; a < kTwoPi; a += m_Theta) {
        const engine::Vec3 point(m_Radius * std::cos(a), 0.0f, m_Radius * std::sin(a));
        engine::Gizmos::DrawLine(last, point);
        last = point;
    }
    engine::Gizmos::DrawLine(first, last);
    engine::Gizmos::color = savedColor;
    engine::Gizmos::matrix = savedMatrix;
}

}  // namespace Effector
