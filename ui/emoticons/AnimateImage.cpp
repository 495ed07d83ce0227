/*
 * Runs a sprite loop in a single coroutine. Start and OnEnable lead to BeginAnimate, which
 * launches Frames unless it is already running; OnDisable leads to StopAnimate, which cancels it
 * and rewinds. Frames can also end itself, and then resets the same flag, handle and counter.
 */
#include "ui/emoticons/AnimateImage.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

using namespace engine;

// The run state is left out: a copy has no frame task and waits for its own Start.
AnimateImage::AnimateImage(const AnimateImage& other)
    : GameBehaviour(other),
      m_List(other.m_List),
      speed(other.speed),
      curFrame(other.curFrame),
      maxFrame(other.maxFrame),
      playedTimeHasFinish(other.playedTimeHasFinish),
      m_Image(other.m_Image) {}

void AnimateImage::RemapAfterClone(const CloneMap& map) {
    m_Image = map.Remap(m_Image);
}

void AnimateImage::Start() {
    m_Image = GetComponent<Image>();
    maxFrame = m_List.Count();
    BeginAnimate();
    isStarted = true;
}

void AnimateImage::OnEnable() {
    // Before Start the image has not been fetched, so the first launch is left to Start.
    if (isStarted) BeginAnimate();
}

void AnimateImage::OnDisable() {
    StopAnimate();
}

void AnimateImage::BeginAnimate() {
    if (animated_) return;
    maxFrame = m_List.Count();
    if (maxFrame < 2 || !isActiveAndEnabled()) return;
    // Set before the launch, so a coroutine that ends itself at once is not marked running
    // afterwards.
    animated_ = true;
    m_FrameTask = StartCoroutine(Frames());
    if (!m_FrameTask) animated_ = false;
}

void AnimateImage::StopAnimate() {
    if (!animated_) return;
    StopCoroutine(m_FrameTask);
    m_FrameTask = TaskHandle();
    animated_ = false;
    curFrame = 0;
}

Task AnimateImage::Frames() {
    const int run = ++run_;
    for (;;) {
        if (curFrame >= maxFrame || curFrame < 0) curFrame = 0;
        if (curFrame >= m_List.Count()) {
            Log::Error("AnimateImage on '" + name() + "': frame " + std::to_string(curFrame) + " is past its " +
                       std::to_string(m_List.Count()) + " sprites; the animation stops");
            animated_ = false;
            curFrame = 0;
            m_FrameTask = TaskHandle();
            co_return;
        }
        if (m_Image) m_Image->SetSprite(m_List.items[static_cast<std::size_t>(curFrame)]);
        ++curFrame;
        co_await Seconds{1.0f / speed};
        // With 3 sprites, curFrame is 3 after sprite 2 has had its time; the loop's top then wraps
        // it to 0.
        if (curFrame == maxFrame && playedTimeHasFinish) {
            playedTimeHasFinish();
            // The callback may have stopped (or restarted) the animation.
            if (!animated_ || run != run_) co_return;
        }
    }
}
