#pragma once
// A decorative animal that runs a loop of waypoints on the grid world's
// ground, standing and idling in between at weighted random.

#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"

namespace AnimalAI {

struct AIConf {
    int weight = 0;           // Weight in the random pick.
    float minInterval = 0;    // Shortest stay, seconds.
    float maxInterval = 0;    // Longest stay, seconds.
};

class AnimalAI : public engine::GameBehaviour {
public:
    enum AIState : std::int32_t { NULL_STATE = 0, RUN = 1, STAND = 2, IDLE = 3 };
    static constexpr const char* RUN_TRIGGER = "run";
    static constexpr const char* STAND_TRIGGER = "stand";
    static constexpr const char* IDLE_TRIGGER = "idle";

    bool useLocalPosition = true;              // Waypoints in the parent's space, else the world's.
    engine::Ref<engine::Animator> animator;    // Nothing happens without it.
    float moveSpeed = 0;                       // Run speed, units per second.
    int moveWeight = 0;                        // Weight of RUN.
    std::vector<engine::Vec3> waypoints;       // The loop run along.
    AIConf standAIConf;                        // STAND weight and stay.
    AIConf idleAIConf;                         // IDLE weight and stay.
    AIState _currentState = NULL_STATE;        // Current state.
    float _maxTime = 0;                        // Length of the current state.
    float _elapseTime = 0;                     // Time spent in it.
    int _currentWaypointIndex = -1;            // Waypoint the current or last run started from.

    void Start() override;
    void Update() override;

private:
    void ChooseState();
    void Place(const engine::Vec3& p);
    engine::Vec3 Position() const;
    float GroundAt(float x, float y, float z) const;
};

}  // namespace AnimalAI
