#pragma once
// The tween-animation component: tweens of its own object set up in the
// scene (kind, end value, duration, ease, loops and an optional string id),
// created when the component starts and targeted at the component, so they
// can be played, paused and found again through it.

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

    std::vector<Setup> animations;  // Set in the scene, in order.
    bool autoPlay = true;           // Tweens play as soon as they are created.

    void Start() override { CreateTweens(); }
    void OnDestroy() override { TweenManager::Default().Kill(this); }
    // Makes the tweens of `animations` (once; Start calls it).
    void CreateTweens();
    // Plays / pauses every tween of the component.
    void DOPlay() { TweenManager::Default().Play(this); }
    void DOPause() { TweenManager::Default().Pause(this); }
    // The component's live tweens, in the order of `animations`.
    std::vector<Tween> GetTweens() const { return TweenManager::Default().TweensOf(this); }

private:
    bool created_ = false;  // CreateTweens has run.
};

// Registers "TweenAnimation" by name. Safe to call more than once.
void RegisterTweenAnimationType();

}  // namespace engine
