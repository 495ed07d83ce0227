#include "ui/tweens/BarValueIncrement.h"

#include <cmath>

#include "engine/scene/Time.h"

using namespace engine;

void BarValueIncrement::Awake() {
    rectTransform = RectTransform::Of(transform());
    SetEnabled(false);
}

void BarValueIncrement::Show() {
    const float full = Full();
    // Wrap a length beyond full in one step: repeated subtraction would spin
    // for ever on a full of 0 (or below) and never shrink a huge length. A
    // whole multiple of full shows a full bar, never an empty one.
    if (full > 0.0f && current > full) {
        float r = std::fmod(current, full);
        if (r == 0.0f) r = full;
        current = r;
    }
    if (!rectTransform) return;
    rectTransform->SetSizeDelta(horizontal ? Vec2(current, fullHeight) : Vec2(fullWidth, current));
}

void BarValueIncrement::SetStartPos(float ratio) {
    if (!rectTransform) return;
    CalculateCurrent(ratio);
}

void BarValueIncrement::CalculateCurrent(float ratio) {
    current = Full() * ratio;
    Show();
}

void BarValueIncrement::SetTargetPos(float targetRatio_, int strip) {
    if (!rectTransform) return;
    SetEnabled(true);
    remainTime = lastSecond;
    targetRatio = targetRatio_;
    step = ((static_cast<float>(strip) + targetRatio) * Full() - current) / lastSecond;
}

void BarValueIncrement::Update() {
    const float dt = Time::deltaTime();
    if (remainTime > 0.0f) {
        current += step * dt;
        Show();
        remainTime -= dt;
        return;
    }
    SetStartPos(targetRatio);
    SetEnabled(false);
}
