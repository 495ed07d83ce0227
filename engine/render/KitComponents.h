#pragma once
// Stand-ins for two components that content takes from published effect
// kits: a texture scroller (the circle warnings animate their fill with it)
// and a bloom effect that scenes may put on the main camera (the panel blur
// only asks whether it is enabled). Only the state the game reads and
// writes is kept.

#include "engine/scene/Component.h"

namespace engine {

// Scrolls a material's texture over time.
class TextureScroller : public Behaviour {
public:
    float scrollSpeedU = 0.0f;  // Horizontal texture units per second.
    float scrollSpeedV = 0.0f;  // Vertical texture units per second.
    float offsetU = 0.0f;       // Horizontal texture offset now.
    float offsetV = 0.0f;       // Vertical texture offset now.

    // Starts the scroll again from the current offsets.
    void Restart() { ++restartCount_; }
    int restartCount() const { return restartCount_; }

private:
    int restartCount_ = 0;  // Restart calls so far.
};

// The kit's bloom on a camera: its enabled flag is all the game reads.
class BloomKitEffect : public Behaviour {};

// Registers "TextureScroller" and "BloomKitEffect" by name. Safe to call
// more than once.
void RegisterKitComponentTypes();

}  // namespace engine
