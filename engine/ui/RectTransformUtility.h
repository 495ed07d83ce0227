#pragma once
// Conversions between screen points and UI rects. Screen points are pixels
// from the bottom-left. With a camera the point's ray meets the rect's
// plane; without one (an overlay canvas) world space is screen space, so
// the point is taken straight along the view axis onto the plane.

#include "engine/math/Math.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
    // False when the ray runs parallel to the rect's plane (or meets it
    // behind the camera).
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vec2& screenPoint,
                                                   const Camera* camera, Vec3& worldPoint);
    // The point in the rect's local units (relative to its pivot).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vec2& screenPoint,
                                                   const Camera* camera, Vec2& localPoint);
    // Inside the rect: its left and bottom edges included, right and top not.
    static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vec2& screenPoint,
                                             const Camera* camera);
    static Vec2 WorldToScreenPoint(const Camera* camera, const Vec3& worldPoint);
};

}  // namespace engine
