/*
 * Measures the spline once, at construction, into a table of running chord lengths, then answers
 * queries by searching that table. PointAt turns a fraction into a distance, finds the sample
 * interval holding it and evaluates the curve through SegmentPoint, which gets its four control
 * points from Control. With fewer than two waypoints there are no segments, the table stays empty
 * and the queries return early.
 */
#include "engine/tween/CatmullRomPath.h"

#include <algorithm>

namespace engine {

CatmullRomPath::CatmullRomPath(std::vector<Vec3> waypoints, bool closed, int resolution)
    : points_(std::move(waypoints)), closed_(closed), resolution_(std::max(1, resolution)) {
    const int n = static_cast<int>(points_.size());
    if (n < 2) {
        closed_ = false;
        return;
    }
    // Closing adds the segment back to the start: four waypoints make four segments closed, three
    // open.
    segments_ = closed_ ? n : n - 1;
    const int samples = segments_ * resolution_;
    cumulative_.reserve(samples + 1);
    cumulative_.push_back(0.0f);
    Vec3 prev = points_.front();
    for (int k = 1; k <= samples; ++k) {
        // Using k - 1 keeps a sample on a joint in the segment it ends. At resolution 10, k = 10
        // is segment 0 with s = 1, and k = 11 is segment 1 with s = 0.1.
        const int seg = std::min((k - 1) / resolution_, segments_ - 1);
        const float s = static_cast<float>(k - seg * resolution_) / static_cast<float>(resolution_);
        const Vec3 p = SegmentPoint(seg, s);
        cumulative_.push_back(cumulative_.back() + glm::length(p - prev));
        prev = p;
    }
    length_ = cumulative_.back();
}

Vec3 CatmullRomPath::Control(int i) const {
    const int n = static_cast<int>(points_.size());
    // In C++ % keeps the sign, hence the second wrap: i = -1 with n = 4 gives 3.
    if (closed_) return points_[((i % n) + n) % n];
    // Mirrors the second waypoint through the first, so it needs at least two waypoints;
    // SegmentPoint returns before calling here when there are fewer.
    if (i < 0) return points_[0] * 2.0f - points_[1];
    if (i >= n) return points_[n - 1] * 2.0f - points_[n - 2];
    return points_[i];
}

Vec3 CatmullRomPath::SegmentPoint(int segment, float s) const {
    if (points_.empty()) return Vec3(0);
    if (segments_ == 0) return points_.front();
    segment = std::clamp(segment, 0, segments_ - 1);
    const Vec3 p0 = Control(segment - 1), p1 = Control(segment), p2 = Control(segment + 1),
               p3 = Control(segment + 2);
    if (s <= 0.0f) return p1;
    if (s >= 1.0f) return p2;
    const float s2 = s * s, s3 = s2 * s;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * s3);
}

Vec3 CatmullRomPath::PointAt(float u) const {
    if (points_.empty()) return Vec3(0);
    if (segments_ == 0) return points_.front();
    u = Clamp01(u);
    if (u <= 0.0f) return points_.front();
    if (u >= 1.0f || length_ <= 0.0f) return closed_ ? points_.front() : points_.back();
    const float target = u * length_;
    // First sample at or beyond the target distance; interpolate the spline
    // parameter inside that sample interval and evaluate the curve there, so
    // the point lies on the spline, not on the chord.
    const auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), target);
    const int k = std::max(1, static_cast<int>(it - cumulative_.begin()));
    const float d0 = cumulative_[k - 1], d1 = cumulative_[k];
    const float f = d1 > d0 ? (target - d0) / (d1 - d0) : 0.0f;
    // With resolution 10 and a target halfway between samples 13 and 14, k is 14 and f is 0.5, so
    // param is 1.35: segment 1 at s = 0.35.
    const float param = (static_cast<float>(k - 1) + f) / static_cast<float>(resolution_);  // in segments
    const int seg = std::min(static_cast<int>(param), segments_ - 1);
    return SegmentPoint(seg, param - static_cast<float>(seg));
}

int CatmullRomPath::WaypointIndexAt(float u) const {
    if (segments_ == 0) return 0;
    u = Clamp01(u);
    if (u >= 1.0f) return closed_ ? 0 : static_cast<int>(points_.size()) - 1;
    const float target = u * length_;
    // upper_bound, unlike the search in PointAt, counts a waypoint as passed when the target lands
    // exactly on its sample. On a path of zero length it runs to the end of the table, and the
    // clamp below brings the index back to the last segment.
    const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), target);
    const int k = static_cast<int>(it - cumulative_.begin()) - 1;  // last sample not beyond target
    return std::clamp(k / resolution_, 0, segments_ - 1);
}

}  // namespace engine
