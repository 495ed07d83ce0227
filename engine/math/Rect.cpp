/*
 * Tests points and overlaps on the ordered edges, so rects with negative sizes work too.
 */
#include "engine/math/Rect.h"

namespace engine {

bool Rect::Contains(const Vec2& p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
}

bool Rect::Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}

}  // namespace engine
