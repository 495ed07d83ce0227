#pragma once
// The boundary rule of everything that plays timed spans along a playhead
// (timed actions, cutscene clips). Written down once here:
//
// The playhead sits at a time and on one side of it: just after the time
// when it got there moving forwards, just before it when it got there moving
// backwards or was placed there to start. A boundary x lies ahead of the
// playhead (t, after) when x > t, ahead of (t, before) when x >= t.
//
// A span runs from `start` to `end` (end = start + duration, duration >= 0).
// Moving forwards to b (the playhead ends just after b):
//   - enter   when the start is crossed: playhead < start <= b;
//   - update  when the span was touched: start <= b and playhead < end,
//             with local time min(b, end) - start;
//   - exit    when the end is crossed: playhead < end <= b;
//   in that order, so a step over a whole span enters, updates at its end
//   and exits it.
// Moving backwards to b (the playhead ends just before b) mirrors this:
//   - reverse enter when the end is crossed: b <= end < playhead;
//   - update  when b <= end and start < playhead, with local time
//             max(b, start) - start;
//   - reverse exit  when the start is crossed: b <= start < playhead.
// A move to the playhead's own time is forwards from "just before" (so a
// span starting at 0 enters on the first move from the start position) and
// no move from "just after": it only samples. Sampling (re-evaluating without
// moving) updates the spans the playhead is inside and enters or exits none.
// Landing exactly on a start moving forwards is inside the span; landing
// exactly on it moving backwards is outside; likewise for the end. So a
// playhead that stops on a boundary and turns round crosses it again, and a
// span of duration 0 is entered and exited by the same step.

namespace engine {

struct Playhead {
    double time = 0.0;   // Seconds on the timeline.
    bool after = false;  // Just after `time` (reached moving forwards); else just before.
};

// What one move of the playhead does to one span.
struct SpanStep {
    bool enter = false;         // Forward entry through the start.
    bool reverseEnter = false;  // Backward entry through the end.
    bool update = false;        // The span was touched; see localTime.
    bool exit = false;          // Forward exit through the end.
    bool reverseExit = false;   // Backward exit through the start.
    double localTime = 0.0;     // Time since the span's start, clamped to the span.
};

// The calls for a move from `from` to `to` of the span [start, end].
SpanStep StepSpan(const Playhead& from, double to, double start, double end);
// The update of a re-sample at the playhead (no entry or exit).
SpanStep SampleSpan(const Playhead& at, double start, double end);
// Where the playhead is after moving from `from` to `to`.
Playhead MovePlayhead(const Playhead& from, double to);

}  // namespace engine
