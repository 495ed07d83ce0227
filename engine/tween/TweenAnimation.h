#pragma once
// The tween-animation component: tweens of its own object set up in the
// scene (kind, end value, duration, ease, loops and an optional string id),
// created when the component starts and targeted at the component, so they
// can be played, paused, restarted and found again through it. The tweens
// report their moments through the component's callbacks, and a restart
// replays from the start values they first read.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/GameBehaviour.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class TweenAnimation : public GameBehaviour {
public:
    enum class Kind {
        Move,        // world position
        LocalMove,   // local position
        Scale,       // local scale
        Fade,        // alpha of the UI graphic on the object
    };
    struct Setup {
        Kind kind = Kind::Move;      // What is animated.
        Vec3 endValue{0.0f};         // End value (x alone for Fade).
        float duration = 1.0f;       // Seconds per cycle.
        float delay = 0.0f;          // Seconds before the first cycle.
        Ease ease = kDefaultEase;    // Easing of each cycle.
        int loops = 1;               // Cycles; negative repeats for ever.
        LoopType loopType = LoopType::Restart;  // How later cycles run.
        std::string id;              // Name for lookups; empty for none.
    };

    // The moments a tween reports; each has one callback on the component,
    // which every tween of the component calls.
    enum class Event { Start, Play, Update, StepComplete, Complete, Pause, Rewind, Kill };
    static constexpr int kEventCount = 8;

    std::vector<Setup> animations;  // Set in the scene, in order.
    bool autoPlay = true;           // Tweens play as soon as they are created.

    TweenAnimation() = default;
    // A copy (a cloned object) makes tweens of its own when it starts, from
    // its own object's values.
    TweenAnimation(const TweenAnimation& other)
        : GameBehaviour(other), animations(other.animations), autoPlay(other.autoPlay), callbacks_(other.callbacks_) {}

    void Start() override { CreateTweens(); }
    void OnDestroy() override { TweenManager::Default().Kill(this); }
    // Makes the tweens of `animations` (once; Start calls it).
    void CreateTweens();
    // Replaces the setups: the current tweens are killed, and when the
    // component had made its tweens already the new ones are made at once.
    void SetAnimations(std::vector<Setup> setups);

    // Every tween of the component at once.
    void DOPlay() { TweenManager::Default().Play(this); }
    void DOPause() { TweenManager::Default().Pause(this); }
    void DOTogglePause();
    // From the start and playing; when none of the tweens is left (they
    // completed or were killed) they are made again from the setups first.
    void DORestart();
    // Back to the start values, paused.
    void DORewind();
    // Removes the tweens; with complete, they jump to their end first.
    void DOKill(bool complete = false) { TweenManager::Default().Kill(this, complete); }
    void DOComplete() { DOKill(true); }
    // The same for the tweens whose id is `id` (never an empty id); the
    // number affected.
    int DOPlayById(const std::string& id);
    int DOPauseById(const std::string& id);
    int DORestartById(const std::string& id);
    int DOKillById(const std::string& id);

    // The component's live tweens, in the order of `animations`.
    std::vector<Tween> GetTweens() const { return TweenManager::Default().TweensOf(this); }
    bool IsTweening(bool onlyPlaying) const { return TweenManager::Default().IsTweening(this, onlyPlaying); }

    // The component's callback for `event` (may be empty); it applies to the
    // live tweens at once, since they call through the component.
    TweenCallback& Callback(Event event) { return callbacks_[static_cast<int>(event)]; }

private:
    void Fire(Event event) const;
    std::vector<Tween> TweensWithId(const std::string& id) const;

    bool created_ = false;                             // CreateTweens has run.
    std::vector<std::optional<Vec3>> starts_;          // Start value of each setup once read.
    std::array<TweenCallback, kEventCount> callbacks_;  // By Event.
};

// Registers "TweenAnimation" by name. Safe to call more than once.
void RegisterTweenAnimationType();

}  // namespace engine
