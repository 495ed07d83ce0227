#pragma once
// Plays a list of sprites on the UI image of its object once or in a loop,
// FPS frames per second of scaled time, with play, pause, resume, stop and
// restart. At most one frame changes per engine frame; time beyond the
// interval is dropped. Set up by scenes; no script sees it.

#include <vector>

#include "engine/scene/GameBehaviour.h"
#include "engine/ui/graphics/Image.h"

class ImageSpriteAnimation : public engine::GameBehaviour {
public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void RemapAfterClone(const engine::CloneMap& map) override { ImageSource = map.Remap(ImageSource); }

    void Play() { IsPlaying = true; }
    void Pause() { IsPlaying = false; }
    void Resume() { IsPlaying = true; }
    void Stop();
    void Restart();
    // Shows sprite `index`; an index outside the list is reported and ignored.
    void SetSprite(int index);

    engine::Ref<engine::Image> ImageSource;      // The image of the same object.
    int FrameCount = 0;                          // Sprites counted at creation.
    int CurrentFrame = 0;                        // Frame shown last.
    float FrameDelta = 0.0f;                     // Seconds since the last frame change.
    float FPS = 5.0f;                            // Frames per second.
    std::vector<engine::SpritePtr> SpriteFrames;  // The frames.
    bool IsPlaying = false;                      // The animation advances.
    bool AutoPlay = false;                       // Play from the start.
    bool Loop = false;                           // Start again after the last frame.
};
