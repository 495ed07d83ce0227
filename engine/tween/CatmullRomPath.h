#pragma once
// A Catmull-Rom spline through waypoints, sampled for constant-speed travel.

#include <vector>

#include "engine/math/Math.h"

namespace engine {

class CatmullRomPath {
public:
    // `resolution` samples per segment measure the length and map distance to
    // the spline parameter (at least 1). An open path's end tangents reflect
    // the neighbouring waypoint, so the curve leaves the first point heading to
    // the second; a closed path returns from the last point to the first.
    explicit CatmullRomPath(std::vector<Vec3> waypoints, bool closed = false, int resolution = 10);

    // Total length as measured by the samples.
    float Length() const { return length_; }
    // Point at fraction u (clamped to [0, 1]) of the length, so equal steps of
    // u travel equal distances. u = 0 and u = 1 give the first and last
    // waypoint exactly (the first again for a closed path).
    Vec3 PointAt(float u) const;
    // Point on segment i (from waypoint i to i + 1) at spline parameter s in [0, 1].
    Vec3 SegmentPoint(int segment, float s) const;
    int SegmentCount() const { return segments_; }
    const std::vector<Vec3>& waypoints() const { return points_; }
    // Index of the waypoint most recently passed at fraction u.
    int WaypointIndexAt(float u) const;

private:
    Vec3 Control(int i) const;  // waypoint i with the end rules applied

    std::vector<Vec3> points_;  // Waypoints in travel order.
    bool closed_;               // Whether the path returns to its start.
    int resolution_;            // Samples per segment.
    int segments_ = 0;          // Number of spline segments.
    std::vector<float>
        cumulative_;       // Length at each sample; sample k is segment k / res, s = (k % res) / res.
    float length_ = 0.0f;  // Total sampled length.
};

}  // namespace engine
