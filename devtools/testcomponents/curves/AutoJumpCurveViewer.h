#pragma once
// Draws the whole path of the four dodge phases from an actor's position in
// the gizmo pass: each phase over MaxTime in timeUnit steps, the next phase
// branching off at the first step after its phase's branch time.

#include "engine/gizmo/Gizmos.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"
#include "presentation/model/DataHolders.h"

class AutoJumpCurveViewer : public engine::GameBehaviour, public engine::GizmoDrawer {
public:
    // Segments drawn per phase at most, so a tiny step cannot stall the editor.
    static constexpr long kMaxSegments = 1L << 20;

    engine::Transform* Actor = nullptr;   // Start of the drawn path; set in the scene.
    Brisel::DodgeCurve* Curve = nullptr;  // The curves drawn; set in the scene.
    int AngleY1 = 80;                     // Facing of phase 1, degrees.
    int AngleY2 = 150;                    // Facing of phase 2, degrees.
    int AngleY3 = 275;                    // Facing of phase 3, degrees.
    int AngleY4 = 0;                      // Facing of phase 4, degrees.
    float time1 = 0.5f;                   // Branch time of phase 2 within phase 1; <= 0: none.
    float time2 = 0.5f;                   // Branch time of phase 3 within phase 2.
    float time3 = 0;                      // Branch time of phase 4 within phase 3.
    float time4 = 0;                      // Never used: phase 4 has no next phase.
    float MaxTime = 5;                    // Seconds drawn per phase.
    float timeUnit = 1.0f / 30.0f;        // Time step of the drawn segments.

    void OnDrawGizmos() override;

    // Draws phase `index` from pos, branching into the next phases.
    // A step that is not a positive finite number, or fewer than one step,
    // draws nothing.
    void DrawLine(const engine::Vec3& pos, const engine::AnimationCurve* const distanceCurves[4],
                  const engine::AnimationCurve* const heightCurves[4], const float times[4], const int angles[4],
                  int index);
};
