#pragma once
// The camera component: projection settings on a scene object, with the
// conversions of CameraMath posed by the object's transform (position and
// rotation; scale plays no part) and sized by Screen.

#include <cstdint>
#include <vector>

#include "engine/render/CameraMath.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Behaviour {
public:
    // The first enabled camera on an active object tagged "MainCamera", in
    // scene order; null when there is none.
    static Camera* main();
    // Enabled cameras on active objects, by depth (ties keep scene order).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    float fieldOfView() const { return math_.fieldOfView; }
    void SetFieldOfView(float degrees) { math_.fieldOfView = degrees; }
    // Width over height of the pixel rect until set; ResetAspect goes back.
    float aspect() const { return Math().aspect(); }
    void SetAspect(float aspect) { math_.SetAspect(aspect); }
    void ResetAspect() { math_.ResetAspect(); }
    bool orthographic() const { return math_.orthographic; }
    void SetOrthographic(bool ortho) { math_.orthographic = ortho; }
    float orthographicSize() const { return math_.orthographicSize; }
    void SetOrthographicSize(float halfHeight) { math_.orthographicSize = halfHeight; }
    float nearClipPlane() const { return math_.nearClipPlane; }
    void SetNearClipPlane(float d) { math_.nearClipPlane = d; }
    float farClipPlane() const { return math_.farClipPlane; }
    void SetFarClipPlane(float d) { math_.farClipPlane = d; }
    // Viewport, normalised to the screen.
    const Rect& rect() const { return math_.rect; }
    void SetRect(const Rect& r) { math_.rect = r; }
    Rect pixelRect() const { return Math().pixelRect(); }
    int pixelWidth() const { return Math().pixelWidth(); }
    int pixelHeight() const { return Math().pixelHeight(); }
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    std::uint32_t cullingMask() const { return cullingMask_; }
    void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }

    Mat4 worldToCameraMatrix() const { return Math().worldToCameraMatrix(); }
    Mat4 projectionMatrix() const { return Math().projectionMatrix(); }

    Vec3 WorldToScreenPoint(const Vec3& p) const { return Math().WorldToScreenPoint(p); }
    Vec3 WorldToViewportPoint(const Vec3& p) const { return Math().WorldToViewportPoint(p); }
    Vec3 ScreenToWorldPoint(const Vec3& p) const { return Math().ScreenToWorldPoint(p); }
    Vec3 ViewportToWorldPoint(const Vec3& p) const { return Math().ViewportToWorldPoint(p); }
    Vec3 ScreenToViewportPoint(const Vec3& p) const { return Math().ScreenToViewportPoint(p); }
    Vec3 ViewportToScreenPoint(const Vec3& p) const { return Math().ViewportToScreenPoint(p); }
    Ray ScreenPointToRay(const Vec3& p) const { return Math().ScreenPointToRay(p); }
    Ray ViewportPointToRay(const Vec3& p) const { return Math().ViewportPointToRay(p); }

    // The projection as it stands: settings, transform pose and screen size.
    CameraMath Math() const;

private:
    CameraMath math_;                          // Settings; pose and screen filled in by Math().
    float depth_ = 0.0f;                       // Draw order; lower first.
    std::uint32_t cullingMask_ = 0xFFFFFFFFu;  // Layers drawn.
};

// Registers "Camera" for AddComponent by name. Safe to call more than once.
void RegisterCameraType();

}  // namespace engine
