#pragma once
// Holders of authored data that the scripts and tools read: spring-bone
// forces, the four-phase dodge, the quick-time range and the coloured
// monster curves. None has behaviour of its own.

#include "engine/math/AnimationCurve.h"
#include "engine/resources/Asset.h"
#include "engine/scene/GameBehaviour.h"

class SpringBonePreset : public engine::Asset {
public:
    float stiffnessForce = 0.0f;  // Spring stiffness of the set-up.
    float dragForce = 0.0f;       // Drag of the set-up.
};

namespace Brisel {

// For phase k, the height curve gives the vertical offset and the
// displacement curve the distance along the facing, by seconds since the
// phase began.
class DodgeCurve : public engine::GameBehaviour {
public:
    float QuickDropSpeed = 0.0f;                  // Fast falling speed.
    float NatureDropSpeed = 0.0f;                 // Natural falling speed.
    engine::AnimationCurve Phase_1_Height;        // Phase 1 vertical offset.
    engine::AnimationCurve Phase_1_Displacement;  // Phase 1 distance along the facing.
    int Phase_1_Cd = 0;                           // Phase 1 cooldown.
    engine::AnimationCurve Phase_2_Height;        // Phase 2 vertical offset.
    engine::AnimationCurve Phase_2_Displacement;  // Phase 2 distance.
    int Phase_2_Cd = 0;                           // Phase 2 cooldown.
    engine::AnimationCurve Phase_3_Height;        // Phase 3 vertical offset.
    engine::AnimationCurve Phase_3_Displacement;  // Phase 3 distance.
    int Phase_3_Cd = 0;                           // Phase 3 cooldown.
    engine::AnimationCurve Phase_4_Height;        // Phase 4 vertical offset.
    engine::AnimationCurve Phase_4_Displacement;  // Phase 4 distance.
    int Phase_4_Cd = 0;                           // Phase 4 cooldown.
};

class QteRange : public engine::GameBehaviour {
public:
    float min = 0.0f;  // Range start.
    float max = 0.0f;  // Range end.
};

}  // namespace Brisel

namespace BriselAR {

class ColorfulMonsterGen : public engine::GameBehaviour {
public:
    engine::AnimationCurve numChangeCurve;  // Count over time.
    engine::AnimationCurve weightACurve;    // Weight of kind A.
    engine::AnimationCurve weightBCurve;    // Weight of kind B.
    engine::AnimationCurve weightCCurve;    // Weight of kind C.
    engine::AnimationCurve disappearCurve;  // Disappearing.
    float startDisappearTime = 0.0f;        // Disappearing window start.
    float endDisappearTime = 0.0f;          // Disappearing window end.
    engine::AnimationCurve appearCurve;     // Appearing.
    float startAppearTime = 0.0f;           // Appearing window start.
    float endAppearTime = 0.0f;             // Appearing window end.

    static int evalMaxGrade(int /*gradeA*/, int /*gradeB*/, int /*gradeC*/) { return 0; }
};

}  // namespace BriselAR
