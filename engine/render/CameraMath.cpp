#include "engine/render/CameraMath.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

// Keeps the perspective divide finite for points on the camera plane.
float SafeW(float w) {
    constexpr float kTiny = 1e-20f;
    if (std::fabs(w) >= kTiny) return w;
    return w < 0.0f ? -kTiny : kTiny;
}

float SafeRatio(float num, float den) {
    return den != 0.0f ? num / den : 0.0f;
}

}  // namespace

float CameraMath::aspect() const {
    if (customAspect_) return aspect_;
    const Rect r = pixelRect();
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

void CameraMath::SetAspect(float value) {
    aspect_ = value;
    customAspect_ = true;
}

void CameraMath::ResetAspect() {
    customAspect_ = false;
}

Rect CameraMath::pixelRect() const {
    const float w = static_cast<float>(screenWidth);
    const float h = static_cast<float>(screenHeight);
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

int CameraMath::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}
int CameraMath::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

Mat4 CameraMath::worldToCameraMatrix() const {
    const Mat4 tr = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(tr);
}

Mat4 CameraMath::projectionMatrix() const {
    // Written out rather than taken from GLM, whose helpers follow the
    // build's handedness switch; this is the right-handed OpenGL form that
    // matches the flipped view matrix above. GLM matrices are m[column][row].
    const float n = nearClipPlane;
    const float f = farClipPlane;
    const float a = aspect();
    Mat4 m(0.0f);
    if (orthographic) {
        const float halfH = orthographicSize;
        m[0][0] = SafeRatio(1.0f, halfH * a);
        m[1][1] = SafeRatio(1.0f, halfH);
        m[2][2] = SafeRatio(-2.0f, f - n);
        m[3][2] = SafeRatio(-(f + n), f - n);
        m[3][3] = 1.0f;
    } else {
        const float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
        m[0][0] = SafeRatio(1.0f, t * a);
        m[1][1] = SafeRatio(1.0f, t);
        m[2][2] = SafeRatio(-(f + n), f - n);
        m[3][2] = SafeRatio(-2.0f * f * n, f - n);
        m[2][3] = -1.0f;
    }
    return m;
}

Vec3 CameraMath::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix() * view;
    const float w = SafeW(clip.w);
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

Vec3 CameraMath::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 CameraMath::ViewportToWorldPoint(const Vec3& viewport) const {
    // Solved directly in camera space rather than through the inverse
    // projection, which loses precision with a far plane far from the near one.
    const float nx = viewport.x * 2.0f - 1.0f;
    const float ny = viewport.y * 2.0f - 1.0f;
    const float depth = viewport.z;
    const float a = aspect();
    Vec3 local;  // Camera frame: +X right, +Y up, +Z forward.
    if (orthographic) {
        local = {nx * orthographicSize * a, ny * orthographicSize, depth};
    } else {
        const float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
        local = {nx * t * a * depth, ny * t * depth, depth};
    }
    return position + glm::normalize(rotation) * local;
}

Vec3 CameraMath::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vec3 CameraMath::ScreenToViewportPoint(const Vec3& screen) const {
    const Rect r = pixelRect();
    return {SafeRatio(screen.x - r.x, r.width), SafeRatio(screen.y - r.y, r.height), screen.z};
}

Vec3 CameraMath::ViewportToScreenPoint(const Vec3& viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Ray CameraMath::ViewportPointToRay(const Vec3& viewport) const {
    const Vec3 origin = ViewportToWorldPoint(Vec3(viewport.x, viewport.y, nearClipPlane));
    // The direction is the change of the point per unit of depth: the
    // forward axis for an orthographic camera, the line through the camera
    // position for a perspective one.
    const Vec3 further = ViewportToWorldPoint(Vec3(viewport.x, viewport.y, nearClipPlane + 1.0f));
    return Ray(origin, further - origin);
}

Ray CameraMath::ScreenPointToRay(const Vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
