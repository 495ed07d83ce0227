#pragma once
// The floating damage number on a UI text: it drifts with a velocity that
// changes by an acceleration, pops in size and shrinks in two tweened
// stages, fades out at the end of its show time, and calls the script's
// callback exactly once: at the end of the motion, when disabled first, or
// at once when run on an inactive object.
//
// The motion starts on the frame clock and is measured on the fixed-step
// clock. Init and Run leave the text's opacity alone: whoever reuses a
// damage number sets its text and colour before running it again.

#include "engine/lua/SharedCallbacks.h"
#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"
#include "engine/ui/graphics/Text.h"

class DamageMotion : public engine::GameBehaviour {
public:
    engine::lua::Action<> m_Callback;          // Called once when the motion ends or is cut short.
    engine::Vec3 m_Velocity{0.0f};             // Drift speed, local units per second.
    engine::Vec3 m_Acceleration{0.0f};         // Change of the drift speed per second.
    float m_StartTime = 0.0f;                  // Frame-clock time of Run.
    float m_MotionTime = 0.0f;                 // Show time + fade time.
    float m_FadeTime = 0.0f;                   // Fade-out at the end of the motion.
    float m_StartSize = 0.0f;                  // Uniform scale at the start.
    float m_LargeSize = 0.0f;                  // Scale at the pop.
    float m_EndSize = 0.0f;                    // Scale at the end.
    float m_Start2LargeTime = 0.0f;            // Duration of the pop stage.
    float m_Large2EndTime = 0.0f;              // Duration of the end stage.
    bool m_bGoing = false;                     // The motion runs.
    engine::Ref<engine::Transform> m_transform;  // Own object, cached when created.
    engine::Ref<engine::Text> m_Text;          // Own text, cached when created.
    static constexpr float ZERO = 0.00001f;    // Below this a time or size counts as absent.

    // A start position whose squared length is at most 0.0001 keeps the
    // text where it is. Nothing starts.
    void Init(const engine::Vec3& startuiposition, const engine::Vec3& vecVelocity,
              const engine::Vec3& vecAcceleration, float fShowTime, float fFadeTime, float fStartSize,
              float fLargeSize, float fEndSize, float fStart2LargeTime, float fLarge2EndTime);
    // Starts the motion; func may be empty. A Run while running first stops
    // the earlier fade and scale (so the new number does not fade on the old
    // schedule); the replaced callback is not called.
    void Run(engine::lua::Action<> func);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Task Fade(float moveTime, float fadeTime);
    engine::Task Scale();
    void StopMotion();
    void Finish();

    engine::TaskHandle fade_;   // The fade routine.
    engine::TaskHandle scale_;  // The scale routine.
};
