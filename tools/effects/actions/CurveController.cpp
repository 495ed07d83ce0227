/*
 * Moves a transform along a straight or arched path that starts at the target and leads away from
 * the caster. InitInfo fixes the end points, the shape and the time, and Update then advances the
 * clock and places the object.
 */
#include "tools/effects/actions/CurveController.h"

#include "config/skill/DataCurve.h"
#include "engine/scene/Transform.h"

namespace Effector {

void CurveController::InitInfo(const CurveParam& param) {
    const EffectorCfg::Skill::DataCurve* curve = param.dataCurve;
    // Without a curve the state of the previous move stays untouched.
    if (!curve) return;
    m_startPos = param.targetPosition;
    // Zero when the caster stands on the target: the path stays where it starts.
    const engine::Vec3 direction = engine::Normalize(param.targetPosition - param.casterPosition);
    // With the caster at x = 0, the target at x = 3 and a CurveDistance of 2, the path runs from 3
    // to 5.
    m_endPos = m_startPos + direction * curve->CurveDistance;
    m_duration = curve->CurveTime;
    m_passTime = 0.0f;
    m_objectCuveMove = param.objectCuveMove;
    if (curve->CurveHeight > 0.0f) {
        m_curveType = CurveType::BezierTwo;
        // This control point pulls the curve without lying on it: a CurveHeight of 2 lifts the
        // path by 1 at its middle.
        m_middlePos = (m_startPos + m_endPos) * 0.5f + engine::Vec3(0.0f, 1.0f, 0.0f) * curve->CurveHeight;
    } else {
        m_curveType = CurveType::BezierOne;
    }
}

void CurveController::Update(float deltaTime) {
    // The update that reaches the end still only moves the object; the callback waits for the next
    // call. With a duration of 1 and steps of 0.4, the third call arrives and the fourth
    // completes.
    if (m_passTime <= m_duration) {
        m_passTime += deltaTime;
        // A move of no duration is over at once.
        const float u = m_duration > 0.0f ? engine::Clamp01(m_passTime / m_duration) : 1.0f;
        if (engine::Transform* moved = m_objectCuveMove.Get())
            moved->SetPosition(m_curveType == CurveType::BezierTwo ? BezierTwo(u, m_startPos, m_middlePos, m_endPos)
                                                                   : BezierOne(u, m_startPos, m_endPos));
        return;
    }
    if (m_onComplete) m_onComplete(m_objectCuveMove.Get());
}

engine::Vec3 CurveController::BezierOne(float t, const engine::Vec3& s, const engine::Vec3& e) {
    if (t <= 0.0f) return s;
    if (t >= 1.0f) return e;
    return s * (1.0f - t) + e * t;
}

engine::Vec3 CurveController::BezierTwo(float t, const engine::Vec3& s, const engine::Vec3& m, const engine::Vec3& e) {
    if (t <= 0.0f) return s;
    if (t >= 1.0f) return e;
    const float r = 1.0f - t;
    return s * (r * r) + m * (2.0f * t * r) + e * (t * t);
}

}  // namespace Effector
