#pragma once
// The knock-back path of a hit target: a straight or curved move from the
// target's position away from the caster, taken from a skill.curve row.
// Advanced once a frame by whoever holds it (the hit dummy's helper).

#include <cstdint>
#include <functional>

#include "engine/math/Math.h"
#include "engine/scene/Object.h"

namespace engine {
class Transform;
}
namespace EffectorCfg::Skill {
class DataCurve;
}

namespace Effector {

enum class CurveType : std::int32_t { BezierOne = 0, BezierTwo = 1 };

struct CurveParam {
    const EffectorCfg::Skill::DataCurve* dataCurve = nullptr;  // Distance, height and time of the move.
    engine::Vec3 casterPosition{0.0f};
    engine::Vec3 targetPosition{0.0f};
    engine::Transform* objectCuveMove = nullptr;  // The transform to move.
};

class CurveController {
public:
    // Called with the moved transform on every Update after the move is over.
    using OnComplete = std::function<void(engine::Transform*)>;

    OnComplete m_onComplete;
    CurveType m_curveType = CurveType::BezierOne;
    engine::Vec3 m_startPos{0.0f};
    engine::Vec3 m_endPos{0.0f};
    engine::Vec3 m_middlePos{0.0f};
    engine::Ref<engine::Transform> m_objectCuveMove;
    float m_duration = 0.0f;  // Seconds.
    float m_passTime = 0.0f;  // Seconds.

    // Starts at the target, away from the caster by CurveDistance over
    // CurveTime; with a positive CurveHeight the path arcs that high above
    // the midpoint. A caster on the target gives no direction: the path
    // stays at the target. Without a curve row nothing changes.
    void InitInfo(const CurveParam& param);
    // While the pass time is within the duration: advance it by the frame's
    // delta and put the moved transform on the path; afterwards, every call
    // reports completion.
    void Update(float deltaTime);

    // t <= 0: s; t >= 1: e; else the straight blend.
    static engine::Vec3 BezierOne(float t, const engine::Vec3& s, const engine::Vec3& e);
    // t <= 0: s; t >= 1: e; else s(1-t)² + 2m·t(1-t) + e·t².
    static engine::Vec3 BezierTwo(float t, const engine::Vec3& s, const engine::Vec3& m, const engine::Vec3& e);
};

}  // namespace Effector
