#include "engine/tween/TweenManager.h"

namespace engine {

PathTween::PathTween(std::function<void(Vec3)> setPosition, std::vector<Vec3> waypoints,
                     float durationOrSpeed, PathOptions options)
    : setPosition_(std::move(setPosition)),
      waypoints_(std::move(waypoints)),
      durationOrSpeed_(durationOrSpeed),
      options_(std::move(options)) {}

void PathTween::Begin() {
    waypoint_ = -1;
    std::vector<Vec3> points;
    points.reserve(waypoints_.size() + 1);
    if (options_.getPosition) points.push_back(options_.getPosition());
    points.insert(points.end(), waypoints_.begin(), waypoints_.end());
    path_ = std::make_unique<CatmullRomPath>(std::move(points), options_.closed, options_.resolution);
    if (options_.speedBased) {
        // Units per second: a zero or negative speed, or an empty path, ends at once.
        duration = durationOrSpeed_ > 0.0f ? path_->Length() / durationOrSpeed_ : 0.0f;
    }
}

void PathTween::Apply(float e) {
    if (!path_ || path_->waypoints().empty()) return;
    const Vec3 pos = path_->PointAt(e);
    if (setPosition_) setPosition_(pos);
    if (callbacks && callbacks->onWaypointChange) {
        const int reached = path_->WaypointIndexAt(Clamp01(e));
        if (reached != waypoint_) {
            waypoint_ = reached;
            if (*callbacks->onWaypointChange) {
                auto keep = callbacks->onWaypointChange;
                (*keep)(reached);
            }
        }
    }
    if (!options_.setRotation || path_->SegmentCount() == 0) return;
    // Look from here to a point a little further on; at the very end look
    // along the last stretch instead, so the heading does not snap.
    const float la = std::max(options_.lookAhead, 1e-4f);
    const float u = Clamp01(e);
    Vec3 dir =
        u + la <= 1.0f ? path_->PointAt(u + la) - pos : path_->PointAt(1.0f) - path_->PointAt(1.0f - la);
    Vec3 euler = ToEuler(LookRotation(dir));
    if (options_.lockX || options_.lockY || options_.lockZ) {
        // Locked axes keep the current rotation's angle (or 0 without one).
        const Vec3 current = options_.getRotation ? ToEuler(options_.getRotation()) : Vec3(0);
        if (options_.lockX) euler.x = current.x;
        if (options_.lockY) euler.y = current.y;
        if (options_.lockZ) euler.z = current.z;
    }
    if (glm::dot(dir, dir) > 0.0f) options_.setRotation(Euler(euler));
}

}  // namespace engine
