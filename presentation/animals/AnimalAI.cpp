/*
 * Moves an animal around a closed loop of waypoints and switches it between running, standing and
 * idling. Update advances a timer; when the current stay or run is over, ChooseState draws the
 * next state by weight, sets its duration and fires the animator trigger. The two share
 * _currentWaypointIndex, _elapseTime and _maxTime: the index marks the start of the current leg,
 * and the next waypoint, wrapping at the end, is its target.
 */
#include "presentation/animals/AnimalAI.h"

#include <fmt/format.h>

#include "core/log/GameLogger.h"
#include "engine/math/Random.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "grid/GridApi.h"
#include "grid/files/GridLoader.h"

namespace AnimalAI {

using engine::Vec3;

void AnimalAI::Start() {
    if (!waypoints.empty()) Place(waypoints[0]);
}

void AnimalAI::Place(const Vec3& p) {
    if (useLocalPosition)
        transform()->SetLocalPosition(p);
    else
        transform()->SetPosition(p);
}

Vec3 AnimalAI::Position() const {
    return useLocalPosition ? transform()->localPosition() : transform()->position();
}

// Needs gridApi to be set; Update checks this before it gets here.
float AnimalAI::GroundAt(float x, float y, float z) const {
    return ::Brisel::GridLoader::gridApi->GetLerpY(0, x, y, z);
}

void AnimalAI::Update() {
    if (!animator || !Brisel::GridLoader::gridApi) return;
    _elapseTime += engine::Time::deltaTime();
    if (_currentState == RUN && !waypoints.empty()) {
        const std::size_t n = waypoints.size();
        const Vec3 from = waypoints[static_cast<std::size_t>(_currentWaypointIndex) % n];
        const Vec3 to = waypoints[static_cast<std::size_t>(_currentWaypointIndex + 1) % n];
        // The strict comparison also protects the division: a jump has _maxTime 0 and goes
        // straight to the target. With _maxTime 5 and 1.5 elapsed, the animal is 30% along the
        // leg.
        if (_elapseTime < _maxTime) {
            const Vec3 p = from + (to - from) * (_elapseTime / _maxTime);
            Place(Vec3(p.x, GroundAt(p.x, Position().y, p.z), p.z));
            return;
        }
        Place(Vec3(to.x, GroundAt(to.x, to.y, to.z), to.z));
        ChooseState();
        return;
    }
    if (_elapseTime >= _maxTime) ChooseState();
}

void AnimalAI::ChooseState() {
    // Without waypoints there is nowhere to run.
    const int run = waypoints.empty() ? 0 : std::max(0, moveWeight);
    const int stand = std::max(0, standAIConf.weight);
    const int idle = std::max(0, idleAIConf.weight);
    if (run + stand + idle <= 0) {
        // Nothing to choose from: stay as is and look again after an idle stay.
        _maxTime = engine::Random::Range(idleAIConf.minInterval, idleAIConf.maxInterval);
        _elapseTime = 0;
        return;
    }
    const int r = engine::Random::Range(0, run + stand + idle);
    // With weights run 2, stand 3 and idle 5, r of 0 or 1 runs, 2 to 4 stands and 5 upwards idles.
    const AIState next = r < run ? RUN : r < run + stand ? STAND : IDLE;
    if (next == RUN) {
        const std::size_t n = waypoints.size();
        _currentWaypointIndex = static_cast<int>((static_cast<std::size_t>(_currentWaypointIndex + 1)) % n);
        const Vec3 from = waypoints[static_cast<std::size_t>(_currentWaypointIndex)];
        const Vec3 to = waypoints[static_cast<std::size_t>(_currentWaypointIndex + 1) % n];
        const Vec3 flat(to.x - from.x, 0.0f, to.z - from.z);
        // Waypoints directly above each other give no horizontal direction, so the old facing is
        // kept.
        if (glm::length(flat) > 1e-5f) {
            const engine::Quat facing = engine::LookRotation(flat);
            if (useLocalPosition)
                transform()->SetLocalRotation(facing);
            else
                transform()->SetRotation(facing);
        }
        const float length = glm::length(to - from);
        // A speed of 0 or below would never arrive; such a run is a jump.
        _maxTime = moveSpeed > 0.0f ? length / moveSpeed : 0.0f;
        if (Utils::GameLogger::IsInfo())
            Utils::GameLogger::LogInfo("AnimalAI", "start = " + engine::ToString(from) + ", target = " +
                                                       engine::ToString(to) + ", _maxTime = " +
                                                       fmt::format("{}", _maxTime));
    } else {
        const AIConf& conf = next == STAND ? standAIConf : idleAIConf;
        _maxTime = engine::Random::Range(conf.minInterval, conf.maxInterval);
    }
    _elapseTime = 0;
    // Drawing the same state again restarts the timer but not the animation.
    if (next != _currentState) {
        _currentState = next;
        animator->SetTrigger(next == RUN ? RUN_TRIGGER : next == STAND ? STAND_TRIGGER : IDLE_TRIGGER);
    }
}

}  // namespace AnimalAI
