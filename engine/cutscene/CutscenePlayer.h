#pragma once
// A small playback front for a cutscene: CutscenePlayer starts, pauses,
// skips and stops the Cutscene on its object (or the one it is given) and
// tells its listeners when that cutscene starts and ends; CutsceneTrigger
// starts a player when something enters its trigger collider or when asked.

#include <functional>
#include <string>

#include "engine/cutscene/Cutscene.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameBehaviour.h"

namespace engine {

class CutscenePlayer : public GameBehaviour {
public:
    Ref<Cutscene> cutscene;             // The cutscene driven; the one on this object when unset.
    bool playOnStart = false;           // Play as soon as the component starts.
    std::function<void()> onStarted;    // The cutscene started playing (from its start).
    std::function<void()> onFinished;   // The cutscene ended: it reached its end or was stopped.

    CutscenePlayer() = default;
    // A copy hooks its own listeners when it first plays.
    CutscenePlayer(const CutscenePlayer& other)
        : GameBehaviour(other),
          cutscene(other.cutscene),
          playOnStart(other.playOnStart),
          onStarted(other.onStarted),
          onFinished(other.onFinished) {}

    void Start() override;

    // Plays from the start, or resumes a paused playback.
    void Play();
    void Pause();
    // Ends the playback; the cutscene puts back what it changed.
    void Stop();
    // Jumps to the next section start, or to the end (which ends playback
    // on the next frame, as reaching the end does).
    void Skip();
    // Moves the playhead to `seconds` (clamped to the cutscene), forwards or
    // backwards, starting the cutscene when it was not running.
    void SetTime(double seconds);

    double time() const;     // Playhead in seconds; 0 without a cutscene.
    float duration() const;  // Length in seconds; 0 without a cutscene.
    bool isPlaying() const;
    bool isPaused() const;

    // The cutscene played, with this player's listeners hooked to it; null
    // when there is none.
    Cutscene* Target();

private:
    Cutscene* Current() const;  // Target() without hooking.
    Ref<Cutscene> hooked_;      // The cutscene whose start and stop reach the listeners.
    int hook_ = 0;              // Which of the listener pairs made so far answers.
};

class CutsceneTrigger : public GameBehaviour {
public:
    Ref<CutscenePlayer> player;  // The player to start; the one on this object when unset.
    bool triggerOnce = true;     // Later entries and calls do nothing once triggered.
    std::string requiredTag;     // Only objects with this tag trigger; empty: any.
    bool triggered = false;      // Has started its player (clear it to arm a once-trigger again).

    CutsceneTrigger();
    // Starts the player, unless this is a once-trigger that already fired.
    void Trigger();

private:
    void OnTriggerEnter(const MessageArg& other);
};

// Registers "Cutscene", "CutscenePlayer" and "CutsceneTrigger" by name.
// Safe to call more than once.
void RegisterCutsceneTypes();

}  // namespace engine
