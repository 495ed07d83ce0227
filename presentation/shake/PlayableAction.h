#pragma once
// The base of timed actions: a scene component with a start and a length
// on a timeline, played by engine::TimedActionDriver (the boundary rule is
// written down in engine/timeline/TimedSpan.h). Every call is empty here.

#include "engine/scene/GameBehaviour.h"

class PlayableAction : public engine::GameBehaviour {
public:
    float startTime = 0.0f;  // Seconds from the timeline's start.
    float duration = 0.0f;   // Seconds the action lasts.

    // time counts from the action's own start.
    virtual void UpdateTime(float /*time*/, float /*deltaTime*/) {}
    virtual void TriggerEnter() {}
    virtual void TriggerEnd() {}
    virtual void ReverseTriggerEnter() {}
    virtual void ReverseTriggerEnd() {}

protected:
    PlayableAction() = default;
    PlayableAction(const PlayableAction&) = default;
};
