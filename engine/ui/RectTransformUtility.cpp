/*
 * Maps screen points onto UI rectangles and world points back to the screen. The containment test
 * builds on the local-point conversion, which builds on the world-point one, so a null rect or a
 * missed plane makes all three return false. The output point is then left unwritten.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/math/Plane.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                              const Vec2& screenPoint, const Camera* camera,
                                                              Vec3& worldPoint) {
    if (!rect) return false;
    // The plane passes through the rect's position and faces its local -z, so it follows the
    // rect's rotation.
    Plane plane(rect->rotation() * Vec3(0, 0, -1), rect->position());
    if (!camera) {
        // Straight along +z; the plane may lie on either side of z = 0.
        Vec3 origin(screenPoint, 0.0f);
        float along = plane.normal.z;
        // A rect seen edge-on has almost no z in its normal, and the division below would blow up.
        if (std::fabs(along) < 1e-6f) return false;
        // For normal (0, 0, -1) and a rect at z = 5, the distance from the origin is 5, so t = -5
        // / -1 = 5.
        float t = -plane.GetDistanceToPoint(origin) / along;
        worldPoint = origin + Vec3(0, 0, t);
        return true;
    }
    Ray ray = camera->ScreenPointToRay(Vec3(screenPoint, 0.0f));
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter)) return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              const Vec2& screenPoint, const Camera* camera,
                                                              Vec2& localPoint) {
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    localPoint = Vec2(rect->InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, const Vec2& screenPoint,
                                                        const Camera* camera) {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    RectTransform::Rect r = rect->rect();
    return Rect(r.x, r.y, r.width, r.height).Contains(local);
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vec3& worldPoint) {
    if (!camera) return Vec2(worldPoint);
    return Vec2(camera->WorldToScreenPoint(worldPoint));
}

}  // namespace engine
