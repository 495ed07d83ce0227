/*
 * Passes a behaviour's enable switch, coroutines and named delayed calls on to the world of its
 * game object. No task or call is recorded here; the calls only check their arguments and add the
 * component itself as the owner. A world is reached through the game object.
 */
#include "engine/scene/GameBehaviour.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

void GameBehaviour::EnabledChanged() {
    if (GameObject* go = gameObject()) go->world()->OnBehaviourEnabledChanged(this);
}

TaskHandle GameBehaviour::StartCoroutine(Task task) {
    GameObject* go = gameObject();
    // An object being torn down is refused as well, so an OnDisable or OnDestroy handler cannot
    // start a task on it.
    if (!go || !go->activeInHierarchy() || !enabled() || go->IsBeingDestroyed()) {
        Log::Error("StartCoroutine: '" + name() + "' is inactive or disabled; the task does not start");
        return {};
    }
    return go->world()->StartTask(this, std::move(task));
}

void GameBehaviour::StopCoroutine(const TaskHandle& handle) {
    // The owner test keeps one component from stopping a task that another started.
    if (!handle || handle.State()->owner != this) return;
    gameObject()->world()->StopTask(handle.State());
}

void GameBehaviour::StopAllCoroutines() {
    if (GameObject* go = gameObject()) go->world()->StopTasksOf(this);
}

void GameBehaviour::Invoke(std::string name, float delay) {
    // Rate 0 with the false flag means one shot; InvokeRepeating passes true and its rate.
    if (GameObject* go = gameObject()) go->world()->ScheduleInvoke(this, std::move(name), delay, 0.0f, false);
}

void GameBehaviour::InvokeRepeating(std::string name, float delay, float rate) {
    if (GameObject* go = gameObject()) go->world()->ScheduleInvoke(this, std::move(name), delay, rate, true);
}

void GameBehaviour::CancelInvoke() {
    if (GameObject* go = gameObject()) go->world()->CancelInvokes(this, {}, true);
}

void GameBehaviour::CancelInvoke(std::string_view name) {
    if (GameObject* go = gameObject()) go->world()->CancelInvokes(this, name, false);
}

bool GameBehaviour::IsInvoking() const {
    GameObject* go = gameObject();
    return go && go->world()->HasInvoke(this, {}, true);
}

bool GameBehaviour::IsInvoking(std::string_view name) const {
    GameObject* go = gameObject();
    return go && go->world()->HasInvoke(this, name, false);
}

}  // namespace engine
