/*
 * Evaluates keyframed curves from two arrays kept in step: the keys, sorted by time, and one
 * segment kind per neighbouring pair. Construction and each key edit end in Classify, which
 * rebuilds the kinds, so sampling needs a binary search and a switch. Code that changes the keys
 * must call Classify too, or Evaluate indexes stale kinds.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The tolerance is absolute for slopes up to 1 and relative above: a slope of 50 accepts a
// difference of 5e-5.
bool SameSlope(float tangent, float slope) {
    return std::fabs(tangent - slope) <= 1e-6f * std::max(1.0f, std::fabs(slope));
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // A stable sort keeps keys with equal times in the order given, which decides the values on
    // either side of the jump they form.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    Classify();
}

void AnimationCurve::Classify() {
    segments_.clear();
    for (std::size_t i = 0; i + 1 < keys_.size(); ++i) {
        const Keyframe& k0 = keys_[i];
        const Keyframe& k1 = keys_[i + 1];
        const float dt = k1.time - k0.time;
        Segment kind = Segment::Cubic;
        // Written as a negation so that a NaN difference also lands here, before the division by
        // dt.
        if (!(dt > 0.0f)) {
            kind = Segment::Point;
        } else if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) {
            kind = Segment::Stepped;
        } else {
            const float slope = (k1.value - k0.value) / dt;
            if (SameSlope(k0.outTangent, slope) && SameSlope(k1.inTangent, slope)) kind = Segment::Straight;
        }
        segments_.push_back(kind);
    }
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the line shrinks to one key and v1 is dropped.
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0.0f, 0.0f}});
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe{t0, value, 0.0f, 0.0f}, Keyframe{t1, value, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    // These returns let the search below step back one key and dereference its result; a t beyond
    // either end would give begin or end.
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // First key strictly after t; the segment is [k - 1, k].
    const auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                                     [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& k0 = *(it - 1);
    const Keyframe& k1 = *it;
    const float dt = k1.time - k0.time;
    const float a = k0.value, b = k1.value;
    switch (segments_[static_cast<std::size_t>(it - keys_.begin()) - 1]) {
    case Segment::Point:
        return b;
    case Segment::Stepped:
        return a;
    case Segment::Straight:
        // Multiply before dividing, so that integral keys and an integral t
        // give an exact integral value (one rounding, in the division).
        return a + (b - a) * (t - k0.time) / dt;
    case Segment::Cubic:
        break;
    }
    // The Hermite basis works on u from 0 to 1, so slopes per unit of time are multiplied by dt.
    // Flat keys (0, 0) and (2, 10) at t = 1 give u = 0.5, h01 = 0.5 and the value 5.
    const float u = (t - k0.time) / dt;
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1;
    const float h10 = u3 - 2 * u2 + u;
    const float h01 = -2 * u3 + 3 * u2;
    const float h11 = u3 - u2;
    return h00 * a + h10 * m0 + h01 * b + h11 * m1;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                     [](const Keyframe& k, float time) { return k.time < time; });
    if (it != keys_.end() && it->time == key.time) return -1;
    // Taken before the insert, which may reallocate and invalidate the iterator.
    const int index = static_cast<int>(it - keys_.begin());
    keys_.insert(it, key);
    Classify();
    return index;
}

int AnimationCurve::AddKey(float time, float value) {
    return AddKey(Keyframe{time, value, 0.0f, 0.0f});
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) {
        keys_.erase(keys_.begin() + index);
        Classify();
    }
}

}  // namespace engine
