#pragma once
// A curve of cubic Hermite segments between keyframes, held constant before
// the first key and after the last.

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;        // Position of the key on the curve's time axis.
    float value = 0.0f;       // Curve value at the key.
    float inTangent = 0.0f;   // Slope arriving at the key (d value / d time).
    float outTangent = 0.0f;  // Slope leaving the key; infinite means a step.

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time here.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1), both tangents the slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // One key: the same value everywhere.
    static AnimationCurve Constant(float t0, float t1, float value);

    // Value at time t. An empty curve is 0; outside the key range the nearest
    // key's value. A segment whose tangents both equal its slope is a straight
    // line and is evaluated as a + (b - a) * (t - t0) / (t1 - t0), so integral
    // points of straight curves stay exact (callers truncate curve values).
    float Evaluate(float t) const;

    // Inserts a key in time order; returns its index, or -1 when a key with
    // that time already exists (it is left unchanged).
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value);
    void RemoveKey(int index);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

private:
    // How the segment from key i to key i + 1 is evaluated, worked out when
    // the keys change so that sampling does no tangent tests.
    enum class Segment : unsigned char { Cubic, Straight, Stepped, Point };
    void Classify();

    std::vector<Keyframe> keys_;     // Sorted by time.
    std::vector<Segment> segments_;  // One per pair of neighbouring keys.
};

}  // namespace engine
