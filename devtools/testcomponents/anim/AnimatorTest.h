#pragma once
// A keyboard harness for an animated character: F1, F2 and keypad Enter
// fire animator triggers, Q replays an effect object in short slices
// separated by pauses, and triggers can be held back so that only the last
// one of a frame fires.

#include <optional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"

class AnimatorTest : public engine::GameBehaviour {
public:
    engine::Animator* animator = nullptr;      // Animator on the same object, taken at start.
    engine::GameObject* sfx = nullptr;         // Effect object Q replays; set in the scene.
    std::string F1Trigger1 = "die";            // First trigger of F1.
    std::string F1Trigger2 = "stun";           // Second trigger of F1.
    std::string F1Trigger3 = "fear";           // Third trigger of F1.
    std::string F2Trigger1 = "attack01";       // First trigger of F2.
    std::string F2Trigger2 = "die";            // Second trigger of F2.
    bool nextFrameF2 = false;                  // F1 also schedules the F2 triggers.
    int nextStepFrameInterval = 3;             // Frames from F1 to the scheduled F2 triggers.
    bool useTriggerCacheInFrame = false;       // Fire only the last trigger of a frame.
    bool sfxstart = false;                     // Effect stepping is running.
    float sfxtime = 0;                         // Effect play time since Q, pauses excluded.
    float pauseDuration = 0.2f;                // Length of each pause, seconds.
    float pauseDelta = 0.3f;                   // Play time between pauses, seconds.
    float sfxPauseCount = 0;                   // Number of the next pause.
    bool isPause = false;                      // The effect is paused now.
    float currentPauseAccumulate = 0;          // Time spent in the current pause.
    int nextFrameCount = 0;                    // Frame on which the F2 triggers fire.
    std::optional<std::string> cachedTrigger;  // Trigger held back for the end of the frame.

    void Start() override;
    void Update() override;

    void SetTrigger(const std::string& trigger);
    // Pauses or plays each particle system of the effect object, children included.
    void _pause(bool pause);
};
