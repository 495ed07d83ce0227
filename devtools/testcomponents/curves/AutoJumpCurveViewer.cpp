/*
 * Samples the phase curves into gizmo line segments. OnDrawGizmos lines up curves, branch times
 * and angles in phase order, and DrawLine walks one phase, calling itself where the next begins.
 * One index picks the entries of all four arrays, so their order must agree.
 */
#include "devtools/testcomponents/curves/AutoJumpCurveViewer.h"

#include <cmath>

using engine::Vec3;

void AutoJumpCurveViewer::OnDrawGizmos() {
    if (!Actor || !Curve) return;
    const engine::AnimationCurve* distance[4] = {&Curve->Phase_1_Displacement, &Curve->Phase_2_Displacement,
                                                 &Curve->Phase_3_Displacement, &Curve->Phase_4_Displacement};
    const engine::AnimationCurve* height[4] = {&Curve->Phase_1_Height, &Curve->Phase_2_Height, &Curve->Phase_3_Height,
                                               &Curve->Phase_4_Height};
    const float times[4] = {time1, time2, time3, time4};
    const int angles[4] = {AngleY1, AngleY2, AngleY3, AngleY4};
    DrawLine(Actor->position(), distance, height, times, angles, 0);
}

void AutoJumpCurveViewer::DrawLine(const Vec3& pos, const engine::AnimationCurve* const distanceCurves[4],
                                   const engine::AnimationCurve* const heightCurves[4], const float times[4],
                                   const int angles[4], int index) {
    if (index < 0 || index > 3) return;
    // A zero, negative or non-finite step would never reach the end of the phase.
    if (!(timeUnit > 0) || !std::isfinite(timeUnit)) return;
    // Only whole steps are drawn: MaxTime 1 with timeUnit 0.3 gives 3.33, so three segments ending
    // at 0.9.
    const float n = MaxTime / timeUnit;
    if (!(n >= 1) || !std::isfinite(n)) return;
    // A float counter stops counting past 2^24; count whole steps, bounded.
    const long steps = n >= static_cast<float>(kMaxSegments) ? kMaxSegments : static_cast<long>(n);
    const double a = angles[index] / 180.0 * 3.14159265358979323846;
    // Angle 0 points along +z and 90 along +x.
    const Vec3 d = engine::Normalize(Vec3(static_cast<float>(std::sin(a)), 0.0f, static_cast<float>(std::cos(a))));
    const engine::AnimationCurve& D = *distanceCurves[index];
    const engine::AnimationCurve& H = *heightCurves[index];
    const float s = times[index];
    const Vec3 up(0, 1, 0);
    float t = 0;
    Vec3 p = pos;
    bool branched = false;
    for (long j = 1; j <= steps; ++j) {
        // Adding only the change between two samples keeps the path joined to pos even when a
        // curve does not start at zero.
        const Vec3 q = p + d * (D.Evaluate(t + timeUnit) - D.Evaluate(t)) + up * (H.Evaluate(t + timeUnit) - H.Evaluate(t));
        t += timeUnit;
        engine::Gizmos::DrawLine(p, q);
        // With s = 0.5 and steps of 0.2 the branch leaves after the third segment, at t = 0.6.
        // Without the flag every later step would branch again.
        if (!branched && s > 0 && t > s && index < 3) {
            branched = true;
            DrawLine(q, distanceCurves, heightCurves, times, angles, index + 1);
        }
        p = q;
    }
}
