#pragma once
// Camera helpers the scripts call: world points to the screen and UI
// elements placed over them (name plates, hit texts), directions in a
// camera's ground frame, the camera's pull-in in front of the grid world's
// walls and ground, per-layer cull distances and a point-in-triangle test.
// No state; main thread only.
//
// The placement and layer operations do nothing when a camera, UI element or
// world object is missing. WorldToScreenPoint and TransformXzDir cannot give
// a result without theirs and throw std::invalid_argument naming the
// operation; CameraCollision without a loaded grid world throws
// std::logic_error. Both reach a calling script as a script error.

#include "engine/math/Math.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace Utils {

class CameraGridQueries;

class CameraUtils {
public:
    using Vec2 = engine::Vec2;
    using Vec3 = engine::Vec3;

    // Pixels, z = depth in front of the camera in world units.
    static Vec3 WorldToScreenPoint(engine::Camera* camera, float x, float y, float z);

    // The ground direction (x, 0, z) in t's heading frame: (0, 1) gives t's
    // ground heading, (1, 0) the ground direction to its right. A t looking
    // straight up or down leaves (x, z) as it is.
    static void TransformXzDir(engine::Transform* t, float x, float z, float& outX, float& outZ);

    // Shows uiTrans over the world point as uicam sees maincam's screen point
    // of it, lifted by uiDeltaY in its local frame when |uiDeltaY| >= 0.001;
    // hides it (deactivates its object) when the point is behind maincam or
    // off the screen (the edges count as on it).
    static void SetUIPositionByWorldPosition(engine::Transform* uiTrans, float x, float y, float z,
                                             engine::Camera* maincam, engine::Camera* uicam, float uiDeltaY);
    // The same over worldTrans's local position (not its world position),
    // raised by deltaY when |deltaY| > 0.001.
    static void SetUIPositionByWorldTransLocalPosition(engine::Transform* uiTrans, engine::Transform* worldTrans,
                                                       float deltaY, engine::Camera* maincam,
                                                       engine::Camera* uicam, float uiDeltaY);

    // Whether a camera at cameraPosition looking at targetPosition must be
    // pulled in toward the target to stay in front of the grid world, and to
    // where (hit). fov is the vertical field of view in degrees, aspect width
    // over height, minOffsetDistance the distance of the camera's near
    // rectangle. Changes nothing; the caller moves the camera. A camera
    // nearer the target than minOffsetDistance is never pulled in.
    static bool CameraCollision(const Vec3& cameraPosition, const Vec3& targetPosition, float minOffsetDistance,
                                float fov, float aspect, float& hitX, float& hitY, float& hitZ);
    // The same against any grid answers.
    static bool CameraCollision(CameraGridQueries& grid, const Vec3& cameraPosition, const Vec3& targetPosition,
                                float minOffsetDistance, float fov, float aspect, Vec3& hit);

    // Far-plane culling on every layer but 22, 23 and 24 (the near-object
    // layers), which get the three distances.
    static void SetCameraLayerDistance(engine::Camera* camera, float distance1, float distance2, float distance3);

    // Inside or on the triangle, with an area tolerance of 0.01 square units.
    static bool IsINTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c);

    static constexpr const char* NO_GRID_WORLD = "CameraUtils.CameraCollision: no grid world is loaded";
};

}  // namespace Utils
