/*
 * Groups frames by the state names updated in them and logs each group as one line. OnStateUpdate
 * collects the names of a frame; the first update of a later frame compares that list with the
 * open run and, if they differ, closes the run and opens another. Enter and exit close the run
 * before logging themselves, which keeps the log in event order.
 */
#include "devtools/testcomponents/anim/AnimatorTestState.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/Time.h"

std::string AnimatorTestState::stateName(const engine::AnimatorStateInfo& stateInfo) {
    static const char* const known[] = {"attack01", "idlestand", "die", "battlestand", "run", "stun", "fear"};
    for (const char* name : known)
        if (stateInfo.IsName(name)) return name;
    return kUnknownState;
}

void AnimatorTestState::checkpoint() {
    if (!currentDurationUpdateStates) return;
    std::string line = "    -tick- ";
    for (const std::string& s : *currentDurationUpdateStates) line += s + ",";
    const int frame = engine::Time::frameCount();
    // A run with start frame 120 that is closed in frame 150 ends its line with "120,30".
    line += "  " + std::to_string(currentDurationStartFrame) + "," + std::to_string(frame - currentDurationStartFrame);
    engine::Log::Info(line);
    // An empty optional means no open run, so a second checkpoint in the same frame logs nothing.
    currentDurationUpdateStates.reset();
}

void AnimatorTestState::ResetTracking() {
    oldframe = 0;
    currentDurationUpdateStates.reset();
    currentDurationStartFrame = 0;
    currentFrameUpdateStates.clear();
}

void AnimatorTestState::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo& stateInfo, int) {
    checkpoint();
    engine::Log::Info("enter " + stateName(stateInfo));
}

void AnimatorTestState::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo& stateInfo, int) {
    checkpoint();
    engine::Log::Info("  exit   " + stateName(stateInfo));
}

void AnimatorTestState::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& stateInfo, int) {
    const std::string name = stateName(stateInfo);
    const int frame = engine::Time::frameCount();
    if (frame != oldframe) {
        oldframe = frame;
        // The list still holds the names of the last frame that had updates; the current name is
        // added below, after the list is emptied.
        if (!currentDurationUpdateStates || currentFrameUpdateStates != *currentDurationUpdateStates) {
            checkpoint();
            currentDurationUpdateStates = currentFrameUpdateStates;
            currentDurationStartFrame = frame;
        }
        currentFrameUpdateStates = {};
    }
    // Several animators can report the same name in a frame. It is kept once, at its first
    // position, because the lists are compared in order.
    if (std::find(currentFrameUpdateStates.begin(), currentFrameUpdateStates.end(), name) ==
        currentFrameUpdateStates.end())
        currentFrameUpdateStates.push_back(name);
}
