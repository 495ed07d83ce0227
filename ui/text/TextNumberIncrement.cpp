/*
 * Derives the shown number from the elapsed real time on each frame instead of adding steps, so
 * uneven frames cause no drift. SetDurationAndTarget must run first; until then Update does
 * nothing.
 */
#include "ui/text/TextNumberIncrement.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

using namespace engine;

void TextNumberIncrement::SetDurationAndTarget(int target, float time) {
    _target = target;
    _starttime = Time::realtimeSinceStartup();
    _velocity = static_cast<float>(target) / time;
    _text = GetComponent<Text>();
    counting_ = false;
    if (!_text) {
        Object::Destroy(this);
        return;
    }
    // Written as a negation so that a NaN duration also ends here.
    if (!(time > 0.0f)) {
        _text->SetText(std::to_string(target));
        Object::Destroy(this);
        return;
    }
    _text->SetText("0");
    counting_ = true;
}

void TextNumberIncrement::Update() {
    if (!counting_) return;
    if (!_text) {
        counting_ = false;
        return;
    }
    const float elapsed = Time::realtimeSinceStartup() - _starttime;
    const double n = std::ceil(static_cast<double>(elapsed * _velocity));
    // Target 100 over 2 seconds gives 50 per second, so 0.51 seconds shows 26. A negative target
    // is shown on the first update.
    if (n < static_cast<double>(_target)) {
        _text->SetText(std::to_string(static_cast<long long>(n)));
        return;
    }
    _text->SetText(std::to_string(_target));
    counting_ = false;
    Object::Destroy(this);
}
