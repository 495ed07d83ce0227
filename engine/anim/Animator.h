#pragma once
// The state-machine animator with its controller assets. A run-time
// controller is a named asset; an override controller is a controller that
// swaps clips of another one. Headless: only the assignments and the state
// the game sets are kept.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class RuntimeAnimatorController : public Object {
public:
    explicit RuntimeAnimatorController(std::string name = {}) : Object(std::move(name)) {}
    ~RuntimeAnimatorController() override = default;
};

using AnimatorControllerPtr = std::shared_ptr<RuntimeAnimatorController>;

class AnimatorOverrideController : public RuntimeAnimatorController {
public:
    explicit AnimatorOverrideController(AnimatorControllerPtr base = nullptr, std::string name = {})
        : RuntimeAnimatorController(std::move(name)), base_(std::move(base)) {}
    // The controller whose clips are overridden.
    const AnimatorControllerPtr& runtimeAnimatorController() const { return base_; }
    void SetRuntimeAnimatorController(AnimatorControllerPtr base) { base_ = std::move(base); }

private:
    AnimatorControllerPtr base_;  // Overridden controller.
};

class Animator : public Behaviour {
public:
    const AnimatorControllerPtr& runtimeAnimatorController() const { return controller_; }
    void SetRuntimeAnimatorController(AnimatorControllerPtr controller) {
        controller_ = std::move(controller);
    }

    // Current state of layer 0, by name.
    const std::string& currentState() const { return state_; }
    void Play(std::string state) { state_ = std::move(state); }
    void SetTrigger(std::string name) { triggers_.push_back(std::move(name)); }
    // Triggers set so far, in order.
    const std::vector<std::string>& triggers() const { return triggers_; }

private:
    AnimatorControllerPtr controller_;   // Run-time controller, may be an override.
    std::string state_;                  // Layer 0 state.
    std::vector<std::string> triggers_;  // Recorded triggers.
};

// Registers "Animator" by name. Safe to call more than once.
void RegisterAnimatorType();

}  // namespace engine
