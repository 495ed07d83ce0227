#pragma once
// A state behaviour that logs state entries and exits and, for each run of
// consecutive frames in which the same states keep updating (same names in
// the same order), one line with the states, the start frame and the run's
// length. The tracking is shared by every instance on every animator.

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"

class AnimatorTestState : public engine::StateMachineBehaviour {
public:
    // Name given to states outside the known seven.
    static constexpr const char* kUnknownState = "AnimatorStateInfo";

    static inline int oldframe = 0;                                                // Frame of the last update seen.
    static inline std::optional<std::vector<std::string>> currentDurationUpdateStates;  // States of the open run.
    static inline int currentDurationStartFrame = 0;                               // Start frame of the open run.
    static inline std::vector<std::string> currentFrameUpdateStates;               // States updated this frame.

    static std::string stateName(const engine::AnimatorStateInfo& stateInfo);
    // Logs and closes the open run, if any.
    static void checkpoint();
    // Back to the state at start-up (between tests and scenes).
    static void ResetTracking();

    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
    void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
};
