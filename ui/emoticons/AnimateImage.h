#pragma once
// Loops a list of sprites on the UI image of its object at `speed` frames
// per second of scaled time and calls playedTimeHasFinish after each full
// cycle (once the last frame has been shown for its whole time, before the
// first shows again). Lists of fewer than two sprites do not animate.
// Disabling stops the animation (the image keeps its sprite); enabling
// again restarts it from the first frame.
//
// The frame counters are 32-bit, so lists longer than 255 sprites animate
// whole. A frame past the end of the list (the list shrank while it ran)
// stops the animation.

#include "engine/lua/Containers.h"
#include "engine/lua/Delegate.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/tasks/Task.h"
#include "engine/ui/graphics/Image.h"

class AnimateImage : public engine::GameBehaviour {
public:
    using PlayedTimeHasFinish = engine::lua::Delegate<struct AnimateImagePlayedTimeHasFinishTag, void()>;

    AnimateImage() = default;
    AnimateImage(const AnimateImage& other);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapAfterClone(const engine::CloneMap& map) override;

    void BeginAnimate();
    void StopAnimate();
    bool animated() const { return animated_; }

    engine::lua::List<engine::SpritePtr> m_List;  // The frames.
    float speed = 30.0f;                          // Frames per second.
    int curFrame = 0;                             // The next frame to show.
    int maxFrame = 0;                             // Frames in a cycle.
    PlayedTimeHasFinish playedTimeHasFinish;      // After each complete cycle.

private:
    engine::Task Frames();

    engine::Ref<engine::Image> m_Image;  // The image of the same object.
    bool animated_ = false;              // The frame task is running.
    engine::TaskHandle m_FrameTask;      // The running frame task.
    bool isStarted = false;              // Start has run.
    int run_ = 0;                        // Bumped per frame task, so a stale one ends.
};
