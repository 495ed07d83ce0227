/*
 * Turns world points into screen and UI positions, and finds how far a camera must move toward its
 * target to clear the grid world. Placement over a transform feeds placement over a point, which
 * projects through the main camera and back through the UI camera. The collision test for scripts
 * wraps the loaded grid in an adapter and passes it to the overload that does the geometry through
 * the query interface alone.
 */
#include "presentation/camera/CameraUtils.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "grid/GridApi.h"
#include "grid/files/GridLoader.h"
#include "presentation/camera/CameraGridQueries.h"

namespace Utils {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kDeg2Rad = 0.017453292f;

// The null test must come first, since IsDestroyed is called on the object itself.
bool Missing(const engine::Object* o) {
    return o == nullptr || o->IsDestroyed();
}

// Shoelace area of a triangle.
float Area(const Vec2& a, const Vec2& b, const Vec2& c) {
    // The absolute value makes the result the same for either winding of the corners.
    return std::fabs((a.y * c.x + a.x * b.y + b.x * c.y - a.y * b.x - b.y * c.x - a.x * c.y) * 0.5f);
}

}  // namespace

bool GridApiQueries::IsAboveGround(const Vec3& point) {
    return api_.IsAboveGround(point);
}

bool GridApiQueries::GetRaycastPointByCamera(const Vec3& start, const Vec3& direction, float lengthOfRay,
                                             bool onlyMainland, bool clearDebugCurve, Vec3& hitPoint) {
    return api_.GetRaycastPointByCamera(start, direction, lengthOfRay, onlyMainland, clearDebugCurve, hitPoint);
}

Vec3 CameraUtils::WorldToScreenPoint(engine::Camera* camera, float x, float y, float z) {
    if (Missing(camera)) throw std::invalid_argument("CameraUtils.WorldToScreenPoint: the camera is missing");
    return camera->WorldToScreenPoint(Vec3(x, y, z));
}

void CameraUtils::TransformXzDir(engine::Transform* t, float x, float z, float& outX, float& outZ) {
    if (Missing(t)) throw std::invalid_argument("CameraUtils.TransformXzDir: the transform is missing");
    const Vec3 forward = t->forward();
    // A vertical forward has no ground part, so there is no heading to build a rotation from.
    if (forward.x == 0.0f && forward.z == 0.0f) {
        outX = x;
        outZ = z;
        return;
    }
    if (x == 0.0f && z == 0.0f) {
        outX = 0.0f;
        outZ = 0.0f;
        return;
    }
    // Dropping forward.y leaves only the heading, so a tilted camera still gives a level
    // direction. With t facing +x, the input (0, 1) becomes (1, 0).
    const Vec3 d = engine::LookRotation(Vec3(forward.x, 0.0f, forward.z)) * Vec3(x, 0.0f, z);
    outX = d.x;
    outZ = d.z;
}

void CameraUtils::SetUIPositionByWorldPosition(engine::Transform* uiTrans, float x, float y, float z,
                                               engine::Camera* maincam, engine::Camera* uicam, float uiDeltaY) {
    if (Missing(uiTrans) || Missing(maincam) || Missing(uicam)) return;
    const Vec3 s = maincam->WorldToScreenPoint(Vec3(x, y, z));
    if (s.z < 0.0f || s.x < 0.0f || s.y < 0.0f || s.x > static_cast<float>(engine::Screen::width) ||
        s.y > static_cast<float>(engine::Screen::height)) {
        uiTrans->gameObject()->SetActive(false);
        return;
    }
    // s.z goes in as the depth for the UI camera; the resulting world z is then dropped and the
    // element is placed at z = 0.
    const Vec3 w = uicam->ScreenToWorldPoint(s);
    uiTrans->gameObject()->SetActive(true);
    uiTrans->SetPosition(Vec3(w.x, w.y, 0.0f));
    // This runs after SetPosition because the lift is added to the local position which that call
    // produced.
    if (std::fabs(uiDeltaY) >= 0.001f) {
        const Vec3 local = uiTrans->localPosition();
        uiTrans->SetLocalPosition(Vec3(local.x, local.y + uiDeltaY, 0.0f));
    }
}

void CameraUtils::SetUIPositionByWorldTransLocalPosition(engine::Transform* uiTrans, engine::Transform* worldTrans,
                                                         float deltaY, engine::Camera* maincam,
                                                         engine::Camera* uicam, float uiDeltaY) {
    // The cameras are checked in SetUIPositionByWorldPosition; if one is missing, the element
    // keeps its position and active state.
    if (Missing(worldTrans) || Missing(uiTrans)) return;
    Vec3 p = worldTrans->localPosition();
    if (std::fabs(deltaY) > 0.001f) p.y += deltaY;
    SetUIPositionByWorldPosition(uiTrans, p.x, p.y, p.z, maincam, uicam, uiDeltaY);
}

bool CameraUtils::CameraCollision(const Vec3& cameraPosition, const Vec3& targetPosition, float minOffsetDistance,
                                  float fov, float aspect, float& hitX, float& hitY, float& hitZ) {
    Brisel::GridApi* api = Brisel::GridLoader::gridApi.get();
    if (api == nullptr) throw std::logic_error(NO_GRID_WORLD);
    GridApiQueries grid(*api);
    Vec3 hit(0.0f);
    // When this returns false, hit is zero, so the three outputs are a position only when the
    // result is true.
    const bool pulled = CameraCollision(grid, cameraPosition, targetPosition, minOffsetDistance, fov, aspect, hit);
    hitX = hit.x;
    hitY = hit.y;
    hitZ = hit.z;
    return pulled;
}

bool CameraUtils::CameraCollision(CameraGridQueries& grid, const Vec3& cameraPosition, const Vec3& targetPosition,
                                  float minOffsetDistance, float fov, float aspect, Vec3& hit) {
    hit = Vec3(0.0f);
    const Vec3 dir = engine::Normalize(cameraPosition - targetPosition);
    const Vec3 right = engine::Normalize(Vec3(dir.z, 0.0f, -dir.x));
    const Vec3 up = engine::Normalize(glm::cross(dir, right));
    const float distance = glm::length(targetPosition - cameraPosition);
    // Half the height of the view at minOffsetDistance. With fov 90, distance 0.5 and aspect 2,
    // halfH is 0.5 and halfW is 1.
    const float halfH = std::tan(fov * 0.5f * kDeg2Rad) * minOffsetDistance;
    const float halfW = halfH * aspect;
    const Vec3 corners[4] = {-right * halfW + up * halfH, right * halfW + up * halfH, -right * halfW - up * halfH,
                             right * halfW - up * halfH};

    // The near rectangle in open air: nothing to pull in against.
    const Vec3 nearCentre = cameraPosition - dir * minOffsetDistance;
    // The target must be above ground as well as the four corners; the first failure ends the
    // queries and leads on to the rays.
    bool clear = grid.IsAboveGround(targetPosition);
    for (int i = 0; clear && i < 4; ++i)
        clear = grid.IsAboveGround(nearCentre + corners[i]);
    if (clear) return false;

    // A camera nearer the target than its near rectangle has rays of no or
    // negative length: nothing lies between them, so it is not pulled in.
    const float length = distance - minOffsetDistance;
    if (!(length > 0.0f)) return false;

    // The nearest hit as a fraction of the ray length; it stays 1 when no ray hits.
    float ratio = 1.0f;
    for (int i = 0; i < 4; ++i) {
        // Each ray runs from the target side to the matching corner of the near rectangle, so
        // together they cover the edges of the view and not just its centre line.
        const Vec3 start = targetPosition + corners[i];
        Vec3 point(0.0f);
        if (grid.GetRaycastPointByCamera(start, dir, length, true, i == 0, point))
            ratio = std::min(ratio, glm::length(point - start) / length);
    }
    if (!(ratio < 1.0f)) return false;
    // The ratio places the near rectangle at the nearest hit, and minOffsetDistance is added back
    // to get the camera behind it. At distance 10 with offset 1, length is 9; a hit at 4.5 gives
    // ratio 0.5 and a camera 5.5 from the target.
    hit = targetPosition + dir * (length * ratio + minOffsetDistance);
    return true;
}

void CameraUtils::SetCameraLayerDistance(engine::Camera* camera, float distance1, float distance2,
                                         float distance3) {
    if (Missing(camera)) return;
    // Zero stands for the far plane. The whole table is replaced, so distances set earlier on
    // other layers are lost.
    engine::Camera::LayerDistances distances{};
    distances[22] = distance1;
    distances[23] = distance2;
    distances[24] = distance3;
    camera->SetLayerCullDistances(distances);
}

bool CameraUtils::IsINTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    // The three triangles that p forms with the sides add up to the whole area only when p is
    // inside or on an edge. For (0,0), (4,0), (0,4) the area is 8: p = (1,1) gives 2 + 2 + 4 = 8,
    // while p = (4,4) gives 24.
    return std::fabs(Area(a, b, c) - (Area(a, b, p) + Area(a, p, c) + Area(p, b, c))) <= 0.01f;
}

}  // namespace Utils
