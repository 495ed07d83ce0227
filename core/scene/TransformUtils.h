#pragma once
// Helpers on scene-object transforms for the scripts, which cannot pass
// vectors and quaternions cheaply: most take and give plain floats. A few
// serve host code too (the recursive name search, layer setting, reset).
// Main thread only; no state.
//
// A missing transform (null, or destroyed, which handles read as null) is an
// error of the caller and throws std::invalid_argument, except where a
// function says it does nothing.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine

namespace Utils {

class TransformUtils {
public:
    using Transform = engine::Transform;
    using RectTransform = engine::RectTransform;
    using Vec3 = engine::Vec3;
    using Quat = engine::Quat;
    using Mat4 = engine::Mat4;

    // ---- Pose ----
    static void SetPosition(Transform* t, float x, float y, float z);
    static void SetLocalPosition(Transform* t, float x, float y, float z);
    static void GetPosition(Transform* t, float& x, float& y, float& z);
    static void GetLocalPosition(Transform* t, float& x, float& y, float& z);
    static void SetLocalScale(Transform* t, float x, float y, float z);
    static void SetLocalEulerAngles(Transform* t, float x, float y, float z);
    static void GetEulerAngles(Transform* t, float& x, float& y, float& z);
    static void SetRotation(Transform* t, float x, float y, float z, float w);
    static void GetRotation(Transform* t, float& qx, float& qy, float& qz, float& qw);
    static void LookAt(Transform* t, float x, float y, float z);
    // Nothing when t is missing.
    static void DoRotationSelf(Transform* t, float x, float y, float z);
    static void DoRotationWorld(Transform* t, float x, float y, float z);
    // Only when x*x + z*z > 0.01: a direction nearly vertical or zero
    // leaves the rotation as it is.
    static void SetLookRotation(Transform* t, float x, float y, float z);
    static void GetLookRotationByXz(float x, float z, float& qx, float& qy, float& qz, float& qw);
    static void SetRotationByLerp(Transform* t, const Quat& a, const Quat& b, float f);
    static void SetAnchoredPosition(RectTransform* rt, float x, float y);
    static void GetAnchoredPosition(RectTransform* rt, float& x, float& y);

    // ---- Reset, copy and hierarchy ----
    // Under `parent` without keeping the world pose, then unit scale, zero
    // local position, identity local rotation.
    static void ResetTransform(Transform* rt, Transform* parent);
    static void ResetTransformPosRot(Transform* rt);
    static void ResetRectTransform(RectTransform* rt, Transform* parent);
    // Name, local pose; a box collider of the old object is copied to the new
    // one as a trigger.
    static void CopyTransform(Transform* newTrans, Transform* oldTrans);
    // rt at basert's world position plus the offset (no rotation); nothing
    // when either is missing.
    static void SetPositionByTransformPoint(Transform* rt, Transform* basert, float wx, float wy, float wz);
    static void SetMapViewLocalEulerAngles(Transform* rt, Transform* bind, float y);
    // False when the ancestor is missing; a transform is its own ancestor.
    static bool IsAncestor(Transform* ancestor, Transform* descendant);
    // Nothing when t is missing.
    static void SetChildrenActive(Transform* t, bool active);
    // Every renderer of t's subtree, inactive objects included.
    static void SetRenderEnabledRecursively(Transform* t, bool enable);
    static void SetLayer(Transform* t, int layer);
    static void RecusiveSetLayer(Transform* t, int layer);
    // Only when t's own object is not on that layer already.
    static void SetLayerIf(Transform* t, int layer);
    static void SetTag(Transform* t, const std::string& tag);
    static void RecusiveSetTag(Transform* t, const std::string& tag);
    // Marked and "effect…" objects (which get marked) keep `defaultLayer`
    // with their subtree; everything else goes on `shadowLayer`. Nothing
    // when t is missing.
    static void SetLayerExceptIgnoreShadow(Transform* t, int shadowLayer, int defaultLayer);
    // Depth first below root (root itself is not tested): a child before its
    // subtree, a whole subtree before the next sibling. Null when root is
    // missing or nothing matches.
    static Transform* RecursiveFind(Transform* root, std::string_view name);
    // The same, matching names that contain `name`.
    static Transform* FuzzyRecursiveFind(Transform* root, std::string_view name);
    // Names from the top of the hierarchy down to t, joined by "/".
    static std::string DebugTraverseName(Transform* t);

    // ---- Geometry ----
    static void TransformXz(float x, float z, float yEulerAngle, float& ox, float& oz);
    static void TransformByEulerAngle(float x, float y, float z, float xE, float yE, float zE, float& ox,
                                      float& oy, float& oz);
    static void GetAfterOffsetEulerAndPos(const Vec3& pos, const Vec3& euler, const Vec3& offsetEuler,
                                          const Vec3& offsetPos, Vec3& afterPos, Vec3& afterEuler);
    static void SetTransformFromMatrix(Transform* t, const Mat4& matrix, bool ignoreScale);
    static Vec3 ExtractScale(const Mat4& matrix);
    static Quat ExtractRotation(const Mat4& matrix);
    static Vec3 ExtractPosition(const Mat4& matrix);
    // Bottom left, top left, top right, bottom right.
    static std::vector<Vec3> GetWorldCorners(RectTransform* rt);
    static void GetWorldCorners2(RectTransform* rt, float& x1, float& y1, float& x2, float& y2, float& x3,
                                 float& y3, float& x4, float& y4);
    // The rectangle's screen extent as seen by `uiCamera`.
    static void GetUIRange(RectTransform* rt, engine::Camera* uiCamera, float& left, float& right, float& up,
                           float& down);

    // ---- Tweens (the shared tween manager; each returns at once) ----
    // Along a Catmull-Rom path from the current position through `path`,
    // `duration` being the speed in units per second; linear, open, yaw only
    // (X and Z rotation locked), looking 0.01 of the path ahead.
    static void DOPath(Transform* target, const std::vector<Vec3>& path, float duration,
                       std::function<void()> func);
    // To `position` in `duration` seconds, quadratic ease-in.
    static void DOMove(Transform* target, const Vec3& position, float duration,
                       std::function<void()> callback);
    // Pause or resume every tween of the target.
    static void DOPause(Transform* target);
    static void DOPlay(Transform* target);
};

}  // namespace Utils
