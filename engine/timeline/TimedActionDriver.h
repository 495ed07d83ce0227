#pragma once
// Plays timed actions along a playhead by the boundary rule of TimedSpan.h:
// an action's enter call when the playhead passes its start, its update with
// the time since its start while the playhead is in it, its end call when
// the playhead passes its end, and the reverse pair when the playhead moves
// backwards across it.
//
// Action is a scene component with the fields `startTime` and `duration`
// (seconds) and the calls TriggerEnter(), UpdateTime(time, deltaTime),
// TriggerEnd(), ReverseTriggerEnter() and ReverseTriggerEnd(). Actions are
// held weakly: a destroyed one is skipped. deltaTime is the playhead's
// change in that move (negative backwards, 0 for a re-sample).

#include <algorithm>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/timeline/TimedSpan.h"

namespace engine {

template <class Action>
class TimedActionDriver {
public:
    // Actions are called in the order they were added.
    void Add(Action* action) {
        if (action) actions_.emplace_back(action);
    }
    void Remove(Action* action) {
        actions_.erase(std::remove(actions_.begin(), actions_.end(), Ref<Action>(action)), actions_.end());
    }
    void Clear() { actions_.clear(); }
    std::size_t size() const { return actions_.size(); }

    double time() const { return playhead_.time; }
    const Playhead& playhead() const { return playhead_; }

    // Puts the playhead just before t without calling anything (the start
    // position: actions starting at t enter on the next move).
    void Reset(double t = 0.0) { playhead_ = Playhead{t, false}; }

    void MoveTo(double t) {
        const Playhead from = playhead_;
        playhead_ = MovePlayhead(from, t);
        const float dt = static_cast<float>(t - from.time);
        ForEach([&](Action& a, double start, double end) { Apply(a, StepSpan(from, t, start, end), dt); });
    }
    void Advance(double dt) { MoveTo(playhead_.time + dt); }
    // Updates the actions the playhead is inside; enters and ends none.
    void Sample() {
        ForEach([&](Action& a, double start, double end) { Apply(a, SampleSpan(playhead_, start, end), 0.0f); });
    }

private:
    template <class F>
    void ForEach(F&& f) {
        const std::vector<Ref<Action>> snapshot = actions_;  // calls may add or remove actions
        for (const Ref<Action>& ref : snapshot) {
            Action* a = ref.Get();
            if (!a) continue;
            const double start = a->startTime;
            f(*a, start, start + std::max(0.0, static_cast<double>(a->duration)));
        }
    }
    static void Apply(Action& a, const SpanStep& s, float dt) {
        Ref<Action> alive(&a);
        if (s.enter) a.TriggerEnter();
        if (s.reverseEnter && alive) a.ReverseTriggerEnter();
        if (s.update && alive) a.UpdateTime(static_cast<float>(s.localTime), dt);
        if (s.exit && alive) a.TriggerEnd();
        if (s.reverseExit && alive) a.ReverseTriggerEnd();
    }

    std::vector<Ref<Action>> actions_;  // Actions in the order added.
    Playhead playhead_;                 // Where the timeline is.
};

}  // namespace engine
