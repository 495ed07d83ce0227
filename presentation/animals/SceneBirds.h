#pragma once
// Small birds that idle and hop around their spot and fly off when something
// enters their trigger volume, coming back later; and a peacock that stands,
// idles and walks around its spot. Each behaviour is a frame-sliced task.

#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"

class SceneBirdsController;

// The trigger volume of a flock: its birds fly off when a collider enters.
class SceneBirdTrigger : public engine::GameBehaviour {
public:
    std::vector<engine::Ref<SceneBirdsController>> controllers;  // Birds of the direct children.
    engine::Ref<engine::Transform> m_transform;                   // Own transform.

    SceneBirdTrigger();
    void Start() override;
    // A collider entered the trigger volume (the physics step sends it as
    // the "OnTriggerEnter" message).
    void OnTriggerEnter(engine::Collider* other);
};

class SceneBirdsController : public engine::GameBehaviour {
public:
    enum BehaviourState : std::int32_t { Idle = 0, Walk = 1, Fly = 2 };

    float speed = 1;                             // Hop speed factor.
    float walkTime = 3;                          // Carried; not used.
    float range = 1.5f;                          // Hop radius.
    engine::Ref<engine::Transform> shadow;       // Shown while on the ground, may be missing.
    engine::Ref<engine::Animator> m_animator;    // The bird's animator.
    engine::Ref<engine::Transform> m_transform;  // Own transform.
    engine::Vec3 basePos{0.0f};                  // The bird's spot.
    int randomSeed = 0;                          // The last pick.
    BehaviourState m_State = Idle;               // Carried; not used.

    void Start() override;
    // Starts a flight (also called by the trigger).
    void ToFly();

private:
    engine::Task IdleTask();
    engine::Task WalkTask();
    engine::Task FlyTask();
    void Pick();
    bool InState(const char* state) const;
};

class ScenePeacockController : public engine::GameBehaviour {
public:
    enum BehaviourPeacockState : std::int32_t { Idle = 0, Run = 1, Stand = 2 };

    float speed = 1;              // Walk speed factor.
    float StandTime = 5;          // Seconds of a stand.
    float IdleTime = 7.1f;        // Seconds of an idle.
    float WalkTime = 2;           // Pause after a walk.
    float range = 4;              // Walk radius.
    int oldRandomSeed = -1;       // The last behaviour: 0 idle, 1 walk, 2 stand.
    int randomSeed = 0;           // The last pick.
    engine::Vec3 basePos{0.0f};   // The peacock's spot.
    engine::Ref<engine::Animator> m_animator;    // Its animator.
    engine::Ref<engine::Transform> m_transform;  // Own transform.
    engine::Ref<engine::Transform> shadow;       // Carried; not used.
    BehaviourPeacockState m_State = Idle;        // Carried; not used.

    void Start() override;

private:
    engine::Task StandTask();
    engine::Task IdleTask();
    engine::Task WalkTask();
    void Pick();
};
