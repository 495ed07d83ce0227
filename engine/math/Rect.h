#pragma once
// Axis-aligned 2D rectangle by position (its minimum corner) and size.

#include "engine/math/Math.h"

namespace engine {

struct Rect {
    float x = 0.0f;       // Minimum x.
    float y = 0.0f;       // Minimum y.
    float width = 0.0f;   // Extent along x (may be negative when built from swapped corners).
    float height = 0.0f;  // Extent along y.

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return width < 0 ? x + width : x; }
    constexpr float yMin() const { return height < 0 ? y + height : y; }
    constexpr float xMax() const { return width < 0 ? x : x + width; }
    constexpr float yMax() const { return height < 0 ? y : y + height; }
    Vec2 position() const { return {x, y}; }
    Vec2 size() const { return {width, height}; }
    Vec2 min() const { return {xMin(), yMin()}; }
    Vec2 max() const { return {xMax(), yMax()}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Half-open: the minimum edges belong to the rect, the maximum edges do
    // not, so rects that tile a plane never both contain a point.
    bool Contains(const Vec2& p) const;
    // True when the interiors overlap; rects that only touch do not overlap.
    bool Overlaps(const Rect& other) const;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
