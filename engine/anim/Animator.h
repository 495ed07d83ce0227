#pragma once
// The state-machine animator with its controller assets. A run-time
// controller is a named asset; an override controller is a controller that
// swaps clips of another one. Headless: only the assignments and the state
// the game sets are kept, with the triggers and playback stops in order.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class RuntimeAnimatorController : public Object {
public:
    explicit RuntimeAnimatorController(std::string name = {}) : Object(std::move(name)) {}
    ~RuntimeAnimatorController() override = default;
};

using AnimatorControllerPtr = std::shared_ptr<RuntimeAnimatorController>;

class Animator;

// What a state callback is told of the state.
struct AnimatorStateInfo {
    std::string name;  // The state's name.
    bool IsName(std::string_view n) const { return name == n; }
};

// Code attached to animator states: called when the state machine enters,
// updates (once per frame while in the state) and leaves a state. Headless,
// whoever drives the state machine reports the moves through the animator.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
};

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

// When the animator advances: with the frame, with the fixed step, or with
// unscaled time.
enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };
// What the animator still does while no camera sees it.
enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

class Animator : public Behaviour {
public:
    const AnimatorControllerPtr& runtimeAnimatorController() const { return controller_; }
    void SetRuntimeAnimatorController(AnimatorControllerPtr controller) {
        controller_ = std::move(controller);
    }

    // Current state of layer 0, by name.
    const std::string& currentState() const { return state_; }
    void Play(std::string state) { state_ = std::move(state); }
    void SetTrigger(std::string name) {
        calls_.push_back("SetTrigger " + name);
        triggers_.push_back(std::move(name));
    }
    // Triggers set so far, in order.
    const std::vector<std::string>& triggers() const { return triggers_; }
    // Ends playback of a recording (the animator goes back to its own state).
    void StopPlayback() {
        ++stopPlaybackCount_;
        calls_.push_back("StopPlayback");
    }
    int stopPlaybackCount() const { return stopPlaybackCount_; }
    // Triggers ("SetTrigger name") and playback stops ("StopPlayback") in
    // the order they were made.
    const std::vector<std::string>& calls() const { return calls_; }

    // State behaviours, called in the order added for every state.
    void AddBehaviour(std::shared_ptr<StateMachineBehaviour> behaviour) { behaviours_.push_back(std::move(behaviour)); }
    void StateEntered(const std::string& state, int layer = 0) {
        for (auto& b : Behaviours()) b->OnStateEnter(*this, {state}, layer);
    }
    void StateUpdated(const std::string& state, int layer = 0) {
        for (auto& b : Behaviours()) b->OnStateUpdate(*this, {state}, layer);
    }
    void StateExited(const std::string& state, int layer = 0) {
        for (auto& b : Behaviours()) b->OnStateExit(*this, {state}, layer);
    }

    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
    AnimatorCullingMode cullingMode() const { return cullingMode_; }
    void SetCullingMode(AnimatorCullingMode mode) { cullingMode_ = mode; }

private:
    // A copy, so a behaviour may add behaviours while being called.
    std::vector<std::shared_ptr<StateMachineBehaviour>> Behaviours() const { return behaviours_; }

    AnimatorControllerPtr controller_;   // Run-time controller, may be an override.
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours_;  // State behaviours.
    std::string state_;                  // Layer 0 state.
    std::vector<std::string> triggers_;  // Recorded triggers.
    std::vector<std::string> calls_;     // Triggers and playback stops, in order.
    int stopPlaybackCount_ = 0;          // StopPlayback calls.
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;           // When it advances.
    AnimatorCullingMode cullingMode_ = AnimatorCullingMode::AlwaysAnimate;  // Work while unseen.
};

// Registers "Animator" by name. Safe to call more than once.
void RegisterAnimatorType();

}  // namespace engine
