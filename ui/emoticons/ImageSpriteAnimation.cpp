/*
 * Advances a sprite index from Update on accumulated frame time, with IsPlaying gating each
 * advance and Awake supplying the image and the count.
 */
#include "ui/emoticons/ImageSpriteAnimation.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

using namespace engine;

void ImageSpriteAnimation::Awake() {
    ImageSource = GetComponent<Image>();
    // Counted once: Update wraps or ends at this number even if SpriteFrames grows later.
    FrameCount = static_cast<int>(SpriteFrames.size());
}

void ImageSpriteAnimation::Start() {
    IsPlaying = AutoPlay;
}

void ImageSpriteAnimation::Update() {
    if (!IsPlaying || FrameCount == 0) return;
    FrameDelta += Time::deltaTime();
    // At 5 FPS a change needs more than 0.2 seconds to have built up.
    if (!(FrameDelta > 1.0f / FPS)) return;
    ++CurrentFrame;
    FrameDelta = 0.0f;
    if (CurrentFrame < FrameCount) {
        SetSprite(CurrentFrame);
    } else if (Loop) {
        CurrentFrame = 0;
        SetSprite(0);
    } else {
        // The last sprite stays on the image and CurrentFrame stays at FrameCount until Stop or
        // Restart rewinds it.
        IsPlaying = false;
    }
}

void ImageSpriteAnimation::SetSprite(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= SpriteFrames.size()) {
        Log::Error("ImageSpriteAnimation on '" + name() + "': no sprite " + std::to_string(index) + " among " +
                   std::to_string(SpriteFrames.size()));
        return;
    }
    if (ImageSource) ImageSource->SetSprite(SpriteFrames[static_cast<std::size_t>(index)]);
}

void ImageSpriteAnimation::Stop() {
    CurrentFrame = 0;
    // An empty list is skipped here, as SetSprite would log an error for index 0.
    if (!SpriteFrames.empty()) SetSprite(0);
    IsPlaying = false;
}

void ImageSpriteAnimation::Restart() {
    CurrentFrame = 0;
    if (!SpriteFrames.empty()) SetSprite(0);
    IsPlaying = true;
}
