/*
 * Lets a test check the order in which lifecycle calls arrive across several objects. The
 * overrides all append to one shared list, so calls from different objects stay interleaved as
 * they happened. A test drives the world, takes the journal and compares it, which also leaves the
 * list empty for the next step.
 */
#pragma once
// A game component that writes every lifecycle call to a shared journal as
// "<object>.<call>", with optional actions per call.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace enginetest {

// The function is inline, so its static list is a single one for the whole program.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

// Returns the journal and clears it.
inline std::vector<std::string> TakeJournal() {
    auto lines = Journal();
    Journal().clear();
    return lines;
}

class Probe : public engine::GameBehaviour {
public:
    // Each runs after its call is noted, so entries it causes come later.
    std::function<void(Probe&)> onStart, onUpdate, onLateUpdate, onDestroy;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        Note("LateUpdate");
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
    void OnApplicationPause(bool p) override { Note(p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

    void Note(const std::string& what) { Journal().push_back(name() + "." + what); }
};

}  // namespace enginetest
