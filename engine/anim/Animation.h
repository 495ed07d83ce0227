#pragma once
// The clip-based animation component: a set of named clips, one of which
// may be playing. Headless: a clip that was played counts as playing until
// another one is played or Stop is called (no clip lengths are kept).

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

struct AnimationState {
    std::string name;    // Clip name.
    float speed = 1.0f;           // Playback speed of the clip.
    float normalizedTime = 0.0f;  // Play position in clip lengths (1 = the end); set by whoever plays it.
};

class Animation : public Behaviour {
public:
    // Adds a clip; a clip of the same name is replaced. The first clip added
    // becomes the default clip unless one is set.
    void AddClip(std::string name);
    // The clip Play() plays; empty for none.
    const std::string& clip() const { return defaultClip_; }
    void SetClip(std::string name) { defaultClip_ = std::move(name); }
    // The clip of that name, or null.
    AnimationState* GetClip(std::string_view name);
    const std::vector<AnimationState>& clips() const { return clips_; }

    // Plays the clip of that name; false (nothing changes) when there is none.
    bool Play(std::string_view name);
    // Plays the default clip; false when there is none.
    bool Play() { return Play(defaultClip_); }
    void Stop() { playing_.clear(); }
    bool IsPlaying(std::string_view name) const { return !playing_.empty() && playing_ == name; }
    bool isPlaying() const { return !playing_.empty(); }

private:
    std::vector<AnimationState> clips_;  // In the order added.
    std::string playing_;                // Name of the clip playing, empty for none.
    std::string defaultClip_;            // The clip Play() plays.
};

// Registers "Animation" by name. Safe to call more than once.
void RegisterAnimationType();

}  // namespace engine
