#pragma once
// The base of game-code components: the lifecycle calls, frame-sliced tasks
// and named delayed calls.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"

namespace engine {

// Which per-frame calls a type overrides, so the frame driver only keeps the
// receivers that need a call in its flat dispatch lists.
enum : std::uint8_t {
    kReceivesFixedUpdate = 1,
    kReceivesUpdate = 2,
    kReceivesLateUpdate = 4,
    kReceivesAll = 7,
};

class GameBehaviour : public Behaviour {
public:
    // Lifecycle calls; see World for the order in a frame.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}
    // A renderer on the object started or stopped being seen by a camera.
    // Sent to every created component of an active object, enabled or not,
    // so a component that switches itself off while unseen can come back.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

    // Frame-sliced tasks (engine/tasks/Task.h has the stop rules). Starting
    // on an inactive object or a disabled component logs an error and gives
    // an empty handle.
    TaskHandle StartCoroutine(Task task);
    void StopCoroutine(const TaskHandle& handle);
    void StopAllCoroutines();

    // Named delayed calls, by registered message name, in scaled time. They
    // fire on inactive objects and disabled components too and end only on
    // CancelInvoke or destruction. A repeating call fires at most once a frame.
    void Invoke(std::string name, float delay);
    void InvokeRepeating(std::string name, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    std::uint8_t receivers() const { return receivers_; }
    void SetReceivers(std::uint8_t mask) { receivers_ = mask; }

protected:
    GameBehaviour() { gameBehaviour_ = this; }
    // A copy starts a fresh life: not awoken, not started, not listed.
    GameBehaviour(const GameBehaviour& other) : Behaviour(other), receivers_(other.receivers_) {
        gameBehaviour_ = this;
    }
    void EnabledChanged() override;

private:
    friend class World;
    bool awoken_ = false;                    // Awake has run.
    bool started_ = false;                   // Start has run.
    bool live_ = false;                      // OnEnable ran and OnDisable has not since.
    bool startQueued_ = false;               // In the pending-start list.
    std::uint8_t receivers_ = kReceivesAll;  // Per-frame calls this type overrides.
    int slots_[3] = {-1, -1, -1};            // Index in the fixed/update/late lists, or -1.
    int taskCount_ = 0;                      // Running tasks owned by this component.
};

// Detects the per-frame calls that T overrides. A call that cannot be named
// (private or overloaded) counts as overridden, which is always safe.
template <class T>
constexpr std::uint8_t ReceiversOf() {
    using Base = void (GameBehaviour::*)();
    std::uint8_t mask = 0;
    if constexpr (requires { &T::FixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Base>) mask |= kReceivesFixedUpdate;
    } else {
        mask |= kReceivesFixedUpdate;
    }
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), Base>) mask |= kReceivesUpdate;
    } else {
        mask |= kReceivesUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Base>) mask |= kReceivesLateUpdate;
    } else {
        mask |= kReceivesLateUpdate;
    }
    return mask;
}

}  // namespace engine
