#pragma once
// Animates the length of a bar (a UI rect) towards a ratio of its full
// length over `lastSecond` seconds, passing over whole full lengths
// ("strips") on the way: a length beyond full wraps round, and a whole
// multiple of full shows a full bar. The component is enabled only while
// it animates.

#include "engine/scene/GameBehaviour.h"
#include "engine/ui/RectTransform.h"

class BarValueIncrement : public engine::GameBehaviour {
public:
    void Awake() override;
    void Update() override;

    // Show full x ratio at once (no-op without a rect).
    void SetStartPos(float ratio);
    // Travel `strip` full lengths plus the change of ratio in lastSecond seconds.
    void SetTargetPos(float targetRatio, int strip);
    // SetStartPos without the rect check.
    void CalculateCurrent(float ratio);

    float fullWidth = 400.0f;   // Full length of a horizontal bar; fixed width of a vertical one.
    float fullHeight = 20.0f;   // Fixed height of a horizontal bar; full length of a vertical one.
    bool horizontal = true;     // Grows in width (true) or in height.
    float lastSecond = 1.0f;    // Seconds an animation lasts.

    engine::Ref<engine::RectTransform> rectTransform;  // The bar; none for a non-UI object.
    float remainTime = 0.0f;   // Seconds left in the running animation.
    float targetRatio = 0.0f;  // The ratio the animation ends on.
    float step = 0.0f;         // Length change per second.
    float current = 0.0f;      // Current length.

private:
    float Full() const { return horizontal ? fullWidth : fullHeight; }
    void Show();
};
