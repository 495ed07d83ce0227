/*
 * Turns key presses into animator triggers and steps an effect object through play and pause
 * phases. Update handles F1, F2, Q, the effect stepping and keypad Enter in that order and fires
 * the held-back trigger last, so requests made earlier in the same call can still replace it.
 */
#include "devtools/testcomponents/anim/AnimatorTest.h"

#include "engine/app/Input.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Time.h"

using engine::Input;
using engine::KeyCode;

void AnimatorTest::Start() { animator = gameObject()->GetComponent<engine::Animator>(); }

void AnimatorTest::SetTrigger(const std::string& trigger) {
    if (trigger.empty()) return;
    if (useTriggerCacheInFrame) {
        // Each request overwrites the one before: with the default names, F1 leaves only "fear" to
        // fire.
        cachedTrigger = trigger;
        return;
    }
    if (animator) animator->SetTrigger(trigger);
    engine::Log::Info("**trigger " + trigger);
}

void AnimatorTest::_pause(bool pause) {
    engine::Log::Info(pause ? "pause" : "play");
    if (!sfx) return;
    for (engine::ParticleSystem* ps : sfx->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        if (pause) ps->Pause();
        else ps->Play();
    }
}

void AnimatorTest::Update() {
    const int frame = engine::Time::frameCount();
    if (Input::GetKeyDown(KeyCode::F1)) {
        SetTrigger(F1Trigger1);
        SetTrigger(F1Trigger2);
        SetTrigger(F1Trigger3);
        // Set ahead of the comparison below, so an interval of 0 fires in this same frame; with 3,
        // F1 in frame 100 fires the F2 triggers in frame 103.
        if (nextFrameF2) nextFrameCount = frame + nextStepFrameInterval;
    }
    if (frame == nextFrameCount || Input::GetKeyDown(KeyCode::F2)) {
        SetTrigger(F2Trigger1);
        SetTrigger(F2Trigger2);
    }
    if (Input::GetKeyDown(KeyCode::Q)) {
        if (sfx) {
            // Deactivating and activating again restarts the effect.
            sfx->SetActive(false);
            sfx->SetActive(true);
        }
        sfxstart = true;
        sfxtime = 0;
        sfxPauseCount = 1;
        // Drops a pause left from the previous replay, so Q works in the middle of one.
        isPause = false;
        currentPauseAccumulate = 0;
    }
    if (sfxstart) {
        const float dt = engine::Time::deltaTime();
        if (isPause) {
            currentPauseAccumulate += dt;
            if (currentPauseAccumulate >= pauseDuration) {
                _pause(false);
                isPause = false;
            }
        } else {
            sfxtime += dt;
            // Tested before the pause mark, so no new pause begins once stepping has ended.
            if (sfxtime > 2.8f) {
                // With the defaults the effect halts just past 0.3 s, 0.6 s and so on of play
                // time. Multiplying by the pause number keeps a late frame from shifting later
                // marks.
                sfxstart = false;
            } else if (sfxtime > pauseDelta * sfxPauseCount) {
                currentPauseAccumulate = 0;
                isPause = true;
                sfxPauseCount += 1;
                _pause(true);
            }
        }
    }
    if (Input::GetKeyDown(KeyCode::KeypadEnter)) {
        SetTrigger("floatup");
        SetTrigger("attack01");
    }
    if (useTriggerCacheInFrame && cachedTrigger) {
        if (animator) animator->SetTrigger(*cachedTrigger);
        engine::Log::Info("**cachedTrigger " + *cachedTrigger);
        cachedTrigger.reset();
    }
}
