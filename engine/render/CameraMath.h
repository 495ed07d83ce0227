#pragma once
// Projection math of a camera, apart from any scene object.
//
// Camera space: the view matrix is Scale(1, 1, -1) * inverse(TR(camera)), so
// the camera looks down -Z in view space and the projection is the usual
// OpenGL one (clip z in [-w, w]). The camera's scale plays no part.
// Screen space is in pixels with the origin at the bottom-left; viewport space
// is 0..1 across the camera's own rect. The z of a screen or viewport point
// is the depth along the camera's forward axis in world units.

#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

namespace engine {

class CameraMath {
public:
    Vec3 position{0.0f};                // Camera position in the world.
    Quat rotation{1, 0, 0, 0};          // Camera rotation; forward is rotation * +Z.
    float fieldOfView = 60.0f;          // Vertical, in degrees.
    bool orthographic = false;          // Orthographic instead of perspective.
    float orthographicSize = 5.0f;      // Half the view height in world units.
    float nearClipPlane = 0.3f;         // Near plane distance.
    float farClipPlane = 1000.0f;       // Far plane distance.
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // Viewport, normalised to the screen.
    int screenWidth = 1920;             // Screen size in pixels.
    int screenHeight = 1080;

    // Width over height; the pixel rect's ratio until SetAspect is called.
    float aspect() const;
    void SetAspect(float value);
    void ResetAspect();
    bool HasCustomAspect() const { return customAspect_; }

    // rect scaled by the screen size.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec3& screen) const;
    Ray ViewportPointToRay(const Vec3& viewport) const;

private:
    float aspect_ = 1.0f;  // Used only when customAspect_ is set.
    bool customAspect_ = false;
};

}  // namespace engine
