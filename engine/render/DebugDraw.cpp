/*
 * Keeps debug lines in one process-wide list, stamped with the time they were drawn; expired lines
 * are removed only when the list is read.
 */
#include "engine/render/DebugDraw.h"

#include <algorithm>

#include "engine/scene/Time.h"

namespace engine {

namespace {
std::vector<DebugLine>& Store() {
    static std::vector<DebugLine> lines;
    return lines;
}
}  // namespace

void Debug::DrawLine(const Vec3& start, const Vec3& end, const Color& color, float duration, bool depthTest) {
    Store().push_back(DebugLine{start, end, color, duration, depthTest, Time::time()});
}

const std::vector<DebugLine>& Debug::Lines() {
    const float now = Time::time();
    // A line made at 2.0 with duration 0.5 is kept through 2.5; a negative duration counts as 0.
    auto& lines = Store();
    // A line of duration 0 lasts the frame it was drawn in.
    std::erase_if(lines, [now](const DebugLine& l) { return now > l.madeAt + std::max(l.duration, 0.0f); });
    return lines;
}

void Debug::ClearLines() {
    Store().clear();
}

}  // namespace engine
