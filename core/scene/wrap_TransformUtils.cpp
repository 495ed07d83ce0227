/*
 * Exposes the TransformUtils functions to Lua as the script class Utils.TransformUtils, and binds
 * IgnoreShadow as a script type. A function whose signature already suits the binder is registered
 * straight from TU. One that reports through reference parameters goes through a wrapper in Outs,
 * whose Out parameters carry the results back to the script. One that takes a completion callback
 * goes through Tweens, where AsCall turns the script-side callback type into a std::function. The
 * wrappers keep no state and add no checks, so arguments reach TU as the script gave them.
 */
#include "core/scene/wrap_TransformUtils.h"

#include "core/scene/IgnoreShadow.h"
#include "core/scene/TransformUtils.h"
#include "engine/lua/Class.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace Utils {

namespace {

using engine::Camera;
using engine::Quat;
using engine::RectTransform;
using engine::Transform;
using engine::Vec3;
using engine::lua::Out;
using TU = TransformUtils;

// Out values come back to the script after the result.
struct Outs {
    // The order of the Out parameters is the order in which the script receives the values, here
    // x, y, z. Reordering them compiles without complaint, as they share one type, but swaps
    // values in the scripts.
    static void GetPosition(Transform* t, Out<float>& x, Out<float>& y, Out<float>& z) {
        TU::GetPosition(t, x, y, z);
    }
    static void GetLocalPosition(Transform* t, Out<float>& x, Out<float>& y, Out<float>& z) {
        TU::GetLocalPosition(t, x, y, z);
    }
    static void GetEulerAngles(Transform* t, Out<float>& x, Out<float>& y, Out<float>& z) {
        TU::GetEulerAngles(t, x, y, z);
    }
    static void GetRotation(Transform* t, Out<float>& x, Out<float>& y, Out<float>& z, Out<float>& w) {
        TU::GetRotation(t, x, y, z, w);
    }
    // Takes two numbers and gives back four, the quaternion parts in the order x, y, z, w that
    // GetRotation also uses.
    static void GetLookRotationByXz(float x, float z, Out<float>& qx, Out<float>& qy, Out<float>& qz,
                                    Out<float>& qw) {
        TU::GetLookRotationByXz(x, z, qx, qy, qz, qw);
    }
    static void GetAnchoredPosition(RectTransform* rt, Out<float>& x, Out<float>& y) {
        TU::GetAnchoredPosition(rt, x, y);
    }
    static void TransformXz(float x, float z, float yEuler, Out<float>& ox, Out<float>& oz) {
        TU::TransformXz(x, z, yEuler, ox, oz);
    }
    static void TransformByEulerAngle(float x, float y, float z, float xE, float yE, float zE, Out<float>& ox,
                                      Out<float>& oy, Out<float>& oz) {
        TU::TransformByEulerAngle(x, y, z, xE, yE, zE, ox, oy, oz);
    }
    // The inputs change order halfway: position then euler for the start, but euler then position
    // for the offset. The results are position first again. All are Vec3, so the compiler does not
    // catch a swapped pair.
    static void GetAfterOffsetEulerAndPos(const Vec3& pos, const Vec3& euler, const Vec3& offsetEuler,
                                          const Vec3& offsetPos, Out<Vec3>& afterPos, Out<Vec3>& afterEuler) {
        TU::GetAfterOffsetEulerAndPos(pos, euler, offsetEuler, offsetPos, afterPos, afterEuler);
    }
    // TU returns the corners as a vector here, so the wrapper stores them in the Out value itself.
    // The script therefore gets one list, not separate numbers.
    static void GetWorldCorners(RectTransform* rt, Out<std::vector<Vec3>>& corners) {
        corners.value = TU::GetWorldCorners(rt);
    }
    // Flat form of GetWorldCorners: eight separate numbers, an x and y pair for each of four
    // corners, with no z.
    static void GetWorldCorners2(RectTransform* rt, Out<float>& x1, Out<float>& y1, Out<float>& x2,
                                 Out<float>& y2, Out<float>& x3, Out<float>& y3, Out<float>& x4,
                                 Out<float>& y4) {
        TU::GetWorldCorners2(rt, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    // The results come back as left, right, up, down, so both horizontal bounds precede the
    // vertical ones.
    static void GetUIRange(RectTransform* rt, Camera* uiCamera, Out<float>& left, Out<float>& right,
                           Out<float>& up, Out<float>& down) {
        TU::GetUIRange(rt, uiCamera, left, right, up, down);
    }
};

// Wraps the callback in a closure that owns it, so it stays alive as long as the returned function
// or a copy of it. std::function needs a copyable target, so TweenCallback must stay copyable.
std::function<void()> AsCall(TweenCallback callback) {
    // A missing callback must become an empty std::function. A lambda around it would test as set,
    // and calling it would then invoke an empty callback.
    if (!callback) return nullptr;
    return [callback = std::move(callback)] { callback(); };
}

struct Tweens {
    // The path vector belongs to this call and is gone when the wrapper returns, while the
    // callback is moved on into the function handed to TU.
    static void DOPath(Transform* target, std::vector<Vec3> path, float duration, TweenCallback func) {
        TU::DOPath(target, path, duration, AsCall(std::move(func)));
    }
    // Taking TweenCallback rather than std::function keeps the script-facing signature on the
    // shared callback type; the conversion happens only here.
    static void DOMove(Transform* target, const Vec3& position, float duration, TweenCallback callback) {
        TU::DOMove(target, position, duration, AsCall(std::move(callback)));
    }
};

}  // namespace

// The quoted names are what scripts call, so they must stay as spelled, RecusiveSetLayer and
// RecusiveSetTag included. Renaming a C++ function is harmless as long as its string is kept.
void BindTransformUtils(lua_State* L) {
    using namespace engine::lua;
    // When a TU function gains reference results or a callback, its entry has to move to an Outs
    // or Tweens wrapper, as the neighbouring entries show.
    Class<TU>(L, "Utils.TransformUtils")
        .ctor<Args<>>()
        .staticMethod<&TU::SetPosition>("SetPosition")
        .staticMethod<&TU::SetLocalPosition>("SetLocalPosition")
        .staticMethod<&Outs::GetPosition>("GetPosition")
        .staticMethod<&Outs::GetLocalPosition>("GetLocalPosition")
        .staticMethod<&TU::SetLocalScale>("SetLocalScale")
        .staticMethod<&TU::SetLocalEulerAngles>("SetLocalEulerAngles")
        .staticMethod<&Outs::GetEulerAngles>("GetEulerAngles")
        .staticMethod<&TU::SetRotation>("SetRotation")
        .staticMethod<&Outs::GetRotation>("GetRotation")
        .staticMethod<&TU::LookAt>("LookAt")
        .staticMethod<&TU::DoRotationSelf>("DoRotationSelf")
        .staticMethod<&TU::DoRotationWorld>("DoRotationWorld")
        .staticMethod<&TU::SetLookRotation>("SetLookRotation")
        .staticMethod<&Outs::GetLookRotationByXz>("GetLookRotationByXz")
        .staticMethod<&TU::SetRotationByLerp>("SetRotationByLerp")
        .staticMethod<&TU::SetAnchoredPosition>("SetAnchoredPosition")
        .staticMethod<&Outs::GetAnchoredPosition>("GetAnchoredPosition")
        .staticMethod<&TU::ResetTransform>("ResetTransform")
        .staticMethod<&TU::ResetTransformPosRot>("ResetTransformPosRot")
        .staticMethod<&TU::ResetRectTransform>("ResetRectTransform")
        .staticMethod<&TU::CopyTransform>("CopyTransform")
        .staticMethod<&TU::SetPositionByTransformPoint>("SetPositionByTransformPoint")
        .staticMethod<&TU::SetMapViewLocalEulerAngles>("SetMapViewLocalEulerAngles")
        .staticMethod<&TU::IsAncestor>("IsAncestor")
        .staticMethod<&TU::SetChildrenActive>("SetChildrenActive")
        .staticMethod<&TU::SetRenderEnabledRecursively>("SetRenderEnabledRecursively")
        .staticMethod<&TU::SetLayer>("SetLayer")
        .staticMethod<&TU::RecusiveSetLayer>("RecusiveSetLayer")
        .staticMethod<&TU::SetLayerIf>("SetLayerIf")
        .staticMethod<&TU::SetTag>("SetTag")
        .staticMethod<&TU::RecusiveSetTag>("RecusiveSetTag")
        .staticMethod<&TU::SetLayerExceptIgnoreShadow>("SetLayerExceptIgnoreShadow")
        .staticMethod<&TU::RecursiveFind>("RecursiveFind")
        .staticMethod<&TU::FuzzyRecursiveFind>("FuzzyRecursiveFind")
        .staticMethod<&TU::DebugTraverseName>("DebugTraverseName")
        .staticMethod<&Outs::TransformXz>("TransformXz")
        .staticMethod<&Outs::TransformByEulerAngle>("TransformByEulerAngle")
        .staticMethod<&Outs::GetAfterOffsetEulerAndPos>("GetAfterOffsetEulerAndPos")
        .staticMethod<&TU::SetTransformFromMatrix>("SetTransformFromMatrix")
        .staticMethod<&TU::ExtractScale>("ExtractScale")
        .staticMethod<&TU::ExtractRotation>("ExtractRotation")
        .staticMethod<&TU::ExtractPosition>("ExtractPosition")
        .staticMethod<&Outs::GetWorldCorners>("GetWorldCorners")
        .staticMethod<&Outs::GetWorldCorners2>("GetWorldCorners2")
        .staticMethod<&Outs::GetUIRange>("GetUIRange")
        .staticMethod<&Tweens::DOPath>("DOPath")
        .staticMethod<&Tweens::DOMove>("DOMove")
        .staticMethod<&TU::DOPause>("DOPause")
        .staticMethod<&TU::DOPlay>("DOPlay")
        .finish();
}

// Runs the type's own registration first, then binds it with engine::GameBehaviour as its base.
// The binding lists no members of its own.
void BindIgnoreShadow(lua_State* L) {
    RegisterIgnoreShadowType();
    engine::lua::Class<IgnoreShadow, engine::GameBehaviour>(L, "IgnoreShadow").finish();
}

}  // namespace Utils
