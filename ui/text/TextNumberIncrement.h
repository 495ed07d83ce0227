#pragma once
// Counts the number on the UI text of its object up from 0 to a target
// over a duration of real time (pausing and time scale do not slow it),
// each value rounded up, then shows the target and removes itself (the
// object stays). Started by scripts with SetDurationAndTarget.

#include "engine/scene/GameBehaviour.h"
#include "engine/ui/graphics/Text.h"

class TextNumberIncrement : public engine::GameBehaviour {
public:
    // Without a text component on the object the component removes itself;
    // a duration of 0 or less shows the target at once and removes it too.
    void SetDurationAndTarget(int target, float time);
    void Update() override;

    float _velocity = 0.0f;             // Units per second.
    int _target = 0;                    // Where the count ends.
    engine::Ref<engine::Text> _text;    // The text that shows the count.
    float _starttime = 0.0f;            // Real seconds since start-up when the count began.

private:
    bool counting_ = false;  // SetDurationAndTarget has started a count.
};
