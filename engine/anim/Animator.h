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

// A clip a controller plays, as the controller lists it.
struct AnimatorControllerClip {
    std::string name;     // The clip's name.
    float length = 0.0f;  // Seconds.
};

class RuntimeAnimatorController : public Object {
public:
    explicit RuntimeAnimatorController(std::string name = {}) : Object(std::move(name)) {}
    ~RuntimeAnimatorController() override = default;

    std::vector<AnimatorControllerClip> animationClips;  // The clips its states play.

    // The clip named so, or null.
    const AnimatorControllerClip* FindClip(std::string_view name) const {
        for (const AnimatorControllerClip& c : animationClips)
            if (c.name == name) return &c;
        return nullptr;
    }
};

using AnimatorControllerPtr = std::shared_ptr<RuntimeAnimatorController>;

class Animator;

// What a state callback is told of the state.
struct AnimatorStateInfo {
    std::string name;     // The state's name.
    float length = 0.0f;  // Seconds of one pass through the state.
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
// Whether the animator runs its state machine, records what it does, or
// shows a recording.
enum class AnimatorRecorderMode { Offline = 0, Playback = 1, Record = 2 };

class Animator : public Behaviour {
public:
    const AnimatorControllerPtr& runtimeAnimatorController() const { return controller_; }
    void SetRuntimeAnimatorController(AnimatorControllerPtr controller) {
        controller_ = std::move(controller);
    }

    // Current state of layer 0, by name.
    const std::string& currentState() const { return state_; }
    void Play(std::string state) { state_ = std::move(state); }
    // The current state with its length: the length of the controller's
    // clip named like the state, 0 without one.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int /*layerIndex*/) const {
        const AnimatorControllerClip* clip = controller_ ? controller_->FindClip(state_) : nullptr;
        return {state_, clip ? clip->length : 0.0f};
    }

    // Binding to the object's hierarchy: an animator is initialised once
    // rebound or first advanced.
    bool isInitialized() const { return initialized_; }
    void Rebind() {
        initialized_ = true;
        ++rebindCount_;
    }
    int rebindCount() const { return rebindCount_; }

    // Advances the animator by dt seconds. Every call is counted; while
    // recording it adds a frame (up to the recording's frame limit) and dt
    // to the recorded time.
    void Update(float dt) {
        initialized_ = true;
        ++updateCount_;
        if (mode_ != AnimatorRecorderMode::Record) return;
        if (frameLimit_ <= 0 || recordedFrames_ < frameLimit_) ++recordedFrames_;
        recorderStopTime_ += dt;
    }
    int updateCount() const { return updateCount_; }

    // Recording: a new recording starts empty at time 0; frameCount 0 or
    // less means no limit.
    void StartRecording(int frameCount) {
        mode_ = AnimatorRecorderMode::Record;
        frameLimit_ = frameCount;
        recordedFrames_ = 0;
        recorderStartTime_ = 0.0f;
        recorderStopTime_ = 0.0f;
    }
    void StopRecording() {
        if (mode_ == AnimatorRecorderMode::Record) mode_ = AnimatorRecorderMode::Offline;
    }
    // Frames and seconds of the latest recording.
    int recordedFrameCount() const { return recordedFrames_; }
    float recorderStartTime() const { return recorderStartTime_; }
    float recorderStopTime() const { return recorderStopTime_; }
    // Shows the recording at playbackTime until StopPlayback.
    void StartPlayback() {
        mode_ = AnimatorRecorderMode::Playback;
        calls_.push_back("StartPlayback");
    }
    float playbackTime() const { return playbackTime_; }
    void SetPlaybackTime(float t) { playbackTime_ = t; }
    AnimatorRecorderMode recorderMode() const { return mode_; }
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
        if (mode_ == AnimatorRecorderMode::Playback) mode_ = AnimatorRecorderMode::Offline;
    }
    int stopPlaybackCount() const { return stopPlaybackCount_; }
    // Triggers ("SetTrigger name") and playback starts and stops
    // ("StartPlayback", "StopPlayback") in the order they were made.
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
    bool initialized_ = false;                                  // Rebound or advanced.
    int rebindCount_ = 0;                                       // Rebind calls.
    int updateCount_ = 0;                                       // Update calls.
    AnimatorRecorderMode mode_ = AnimatorRecorderMode::Offline;  // Recorder state.
    int frameLimit_ = 0;                                        // Frame limit of the recording (0 = none).
    int recordedFrames_ = 0;                                    // Frames of the latest recording.
    float recorderStartTime_ = 0.0f;                            // Start of the latest recording.
    float recorderStopTime_ = 0.0f;                             // Its end: the recorded seconds.
    float playbackTime_ = 0.0f;                                 // Where playback shows the recording.
};

// Registers "Animator" by name. Safe to call more than once.
void RegisterAnimatorType();

}  // namespace engine
