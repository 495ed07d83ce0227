#include "engine/timeline/TimedSpan.h"

#include <algorithm>

namespace engine {

namespace {

// x lies ahead of (is greater than) the playhead p.
bool Ahead(const Playhead& p, double x) {
    return x > p.time || (x == p.time && !p.after);
}
// x lies behind (is smaller than) the playhead p.
bool Behind(const Playhead& p, double x) {
    return x < p.time || (x == p.time && p.after);
}
bool Forwards(const Playhead& from, double to) {
    return to > from.time || (to == from.time && !from.after);
}

}  // namespace

Playhead MovePlayhead(const Playhead& from, double to) {
    if (to == from.time && from.after) return from;  // no move
    return Playhead{to, Forwards(from, to)};
}

SpanStep StepSpan(const Playhead& from, double to, double start, double end) {
    if (end < start) end = start;
    SpanStep s;
    if (to == from.time && from.after) return SampleSpan(from, start, end);
    if (Forwards(from, to)) {
        s.enter = Ahead(from, start) && start <= to;
        s.update = start <= to && Ahead(from, end);
        s.exit = Ahead(from, end) && end <= to;
        s.localTime = std::min(to, end) - start;
    } else {
        s.reverseEnter = to <= end && Behind(from, end);
        s.update = to <= end && Behind(from, start);
        s.reverseExit = to <= start && Behind(from, start);
        s.localTime = std::max(to, start) - start;
    }
    if (!s.update) s.localTime = 0.0;
    return s;
}

SpanStep SampleSpan(const Playhead& at, double start, double end) {
    if (end < start) end = start;
    SpanStep s;
    // Inside: the start is behind the playhead and the end ahead of it.
    s.update = Behind(at, start) && Ahead(at, end);
    if (s.update) s.localTime = at.time - start;
    return s;
}

}  // namespace engine
