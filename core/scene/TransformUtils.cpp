/*
 * Moves, resets, searches, tags and tweens scene transforms through static functions. Functions
 * that require their target pass it through Need and can then use the pointer unchecked, while the
 * tolerant ones test Missing and return early. Subtree work goes through the recursive
 * SetLayerTree, SetTagTree and FindBelow, which rely on the entry function having checked the
 * root. Tweens outlive the call that starts them, so the callbacks that read or write the pose
 * hold a Ref and test it first, and each tween is tied to its target so that DOPause and DOPlay
 * can find it.
 */
#include "core/scene/TransformUtils.h"

#include <stdexcept>
#include <string>

#include "core/scene/IgnoreShadow.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"

namespace Utils {

using engine::GameObject;
using engine::Ref;
using engine::Space;

namespace {

// Returns the pointer it was given, so a check and the first call can share one expression. `op`
// ends up in the exception text and tells a script author which function was called with the
// missing object. Null is tested first, since IsDestroyed needs an object.
template <class T>
T* Need(T* t, const char* op) {
    if (!t || t->IsDestroyed())
        throw std::invalid_argument(std::string("TransformUtils.") + op + ": the transform is missing");
    return t;
}

bool Missing(const engine::Object* o) {
    return !o || o->IsDestroyed();
}

// Parent first, then each child's subtree. Neither `t` nor the children are checked here, so
// callers must pass a live root. The child list is walked without a copy, which relies on SetLayer
// leaving the hierarchy alone.
void SetLayerTree(engine::Transform* t, int layer) {
    t->gameObject()->SetLayer(layer);
    for (auto* child : t->children())
        SetLayerTree(child, layer);
}

void SetTagTree(engine::Transform* t, const std::string& tag) {
    t->gameObject()->SetTag(tag);
    for (auto* child : t->children())
        SetTagTree(child, tag);
}

// The match sees just the object's own name, not its path. With children A and B, where A also has
// a child B, a search for "B" returns the one under A, because A's subtree is finished before the
// sibling is tested. A null result from one subtree moves the search on to the next child.
template <class Match>
engine::Transform* FindBelow(engine::Transform* root, const Match& match) {
    for (auto* child : root->children()) {
        if (match(child->name())) return child;
        if (auto* hit = FindBelow(child, match)) return hit;
    }
    return nullptr;
}

}  // namespace

// ---- Pose ----

void TransformUtils::SetPosition(Transform* t, float x, float y, float z) {
    Need(t, "SetPosition")->SetPosition(Vec3(x, y, z));
}

void TransformUtils::SetLocalPosition(Transform* t, float x, float y, float z) {
    Need(t, "SetLocalPosition")->SetLocalPosition(Vec3(x, y, z));
}

void TransformUtils::GetPosition(Transform* t, float& x, float& y, float& z) {
    const Vec3 p = Need(t, "GetPosition")->position();
    x = p.x;
    y = p.y;
    z = p.z;
}

void TransformUtils::GetLocalPosition(Transform* t, float& x, float& y, float& z) {
    const Vec3 p = Need(t, "GetLocalPosition")->localPosition();
    x = p.x;
    y = p.y;
    z = p.z;
}

void TransformUtils::SetLocalScale(Transform* t, float x, float y, float z) {
    Need(t, "SetLocalScale")->SetLocalScale(Vec3(x, y, z));
}

void TransformUtils::SetLocalEulerAngles(Transform* t, float x, float y, float z) {
    Need(t, "SetLocalEulerAngles")->SetLocalEulerAngles(Vec3(x, y, z));
}

void TransformUtils::GetEulerAngles(Transform* t, float& x, float& y, float& z) {
    const Vec3 e = Need(t, "GetEulerAngles")->eulerAngles();
    x = e.x;
    y = e.y;
    z = e.z;
}

void TransformUtils::SetRotation(Transform* t, float x, float y, float z, float w) {
    // Callers give x, y, z, w, but the Quat constructor takes w first. Keep this reordering, or
    // the rotation is scrambled without any error.
    Need(t, "SetRotation")->SetRotation(Quat(w, x, y, z));
}

void TransformUtils::GetRotation(Transform* t, float& qx, float& qy, float& qz, float& qw) {
    const Quat q = Need(t, "GetRotation")->rotation();
    qx = q.x;
    qy = q.y;
    qz = q.z;
    qw = q.w;
}

void TransformUtils::LookAt(Transform* t, float x, float y, float z) {
    Need(t, "LookAt")->LookAt(Vec3(x, y, z));
}

// Turns from the current rotation, so repeated calls add up; the axes are the object's own here
// and the world's in DoRotationWorld.
void TransformUtils::DoRotationSelf(Transform* t, float x, float y, float z) {
    if (Missing(t)) return;
    t->Rotate(Vec3(x, y, z), Space::Self);
}

void TransformUtils::DoRotationWorld(Transform* t, float x, float y, float z) {
    if (Missing(t)) return;
    t->Rotate(Vec3(x, y, z), Space::World);
}

void TransformUtils::SetLookRotation(Transform* t, float x, float y, float z) {
    Need(t, "SetLookRotation");
    // The test is on the squared horizontal length, so the limit is a length of 0.1. A direction
    // of (0.05, 1, 0.05) gives 0.005 and is ignored, while (0.2, 0, 0) gives 0.04 and turns the
    // object. Need has already run, so a missing transform throws even when the direction would be
    // ignored.
    if (x * x + z * z > 0.01f) t->SetRotation(engine::LookRotation(Vec3(x, y, z)));
}

void TransformUtils::GetLookRotationByXz(float x, float z, float& qx, float& qy, float& qz, float& qw) {
    // Height is fixed at zero, so the result turns about the vertical axis without pitch.
    const Quat q = engine::LookRotation(Vec3(x, 0.0f, z));
    qx = q.x;
    qy = q.y;
    qz = q.z;
    qw = q.w;
}

void TransformUtils::SetRotationByLerp(Transform* t, const Quat& a, const Quat& b, float f) {
    Need(t, "SetRotationByLerp")->SetRotation(engine::Lerp(a, b, f));
}

void TransformUtils::SetAnchoredPosition(RectTransform* rt, float x, float y) {
    Need(rt, "SetAnchoredPosition")->SetAnchoredPosition(engine::Vec2(x, y));
}

void TransformUtils::GetAnchoredPosition(RectTransform* rt, float& x, float& y) {
    const engine::Vec2 p = Need(rt, "GetAnchoredPosition")->anchoredPosition();
    x = p.x;
    y = p.y;
}

// ---- Reset, copy and hierarchy ----

void TransformUtils::ResetTransform(Transform* rt, Transform* parent) {
    // The parent is set first because the three writes below are local values and should count
    // relative to the new parent.
    Need(rt, "ResetTransform")->SetParent(parent, false);
    rt->SetLocalScale(Vec3(1.0f));
    rt->SetLocalPosition(Vec3(0.0f));
    rt->SetLocalRotation(Quat(1, 0, 0, 0));
}

void TransformUtils::ResetTransformPosRot(Transform* rt) {
    // Parent and scale stay as they are, unlike in ResetTransform.
    Need(rt, "ResetTransformPosRot")->SetLocalPosition(Vec3(0.0f));
    rt->SetLocalRotation(Quat(1, 0, 0, 0));
}

void TransformUtils::ResetRectTransform(RectTransform* rt, Transform* parent) {
    Need(rt, "ResetRectTransform")->SetOffsetMin(engine::Vec2(0.0f));
    rt->SetOffsetMax(engine::Vec2(0.0f));
    rt->SetLocalPosition(Vec3(0.0f));
    rt->SetLocalRotation(Quat(1, 0, 0, 0));
    // Attaching without keeping the world pose carries the local values written above over to the
    // new parent. Scale is not reset here.
    rt->SetParent(parent, false);
}

void TransformUtils::CopyTransform(Transform* newTrans, Transform* oldTrans) {
    // Both objects are checked before the first write, so a missing source cannot leave the new
    // object half changed.
    Need(newTrans, "CopyTransform");
    Need(oldTrans, "CopyTransform");
    newTrans->SetName(oldTrans->name());
    newTrans->SetLocalPosition(oldTrans->localPosition());
    newTrans->SetLocalScale(oldTrans->localScale());
    newTrans->SetLocalRotation(oldTrans->localRotation());
    if (auto* box = oldTrans->gameObject()->GetComponent<engine::BoxCollider>()) {
        auto* copy = newTrans->gameObject()->AddComponent<engine::BoxCollider>();
        copy->SetCenter(box->center());
        copy->SetSize(box->size());
        // The copy becomes a trigger whatever the source collider was.
        copy->SetIsTrigger(true);
    }
}

void TransformUtils::SetPositionByTransformPoint(Transform* rt, Transform* basert, float wx, float wy,
                                                 float wz) {
    if (Missing(rt) || Missing(basert)) return;
    // A plain sum in world axes: a base at (1, 2, 3) with offset (0, 1, 0) gives (1, 3, 3),
    // however the base is rotated or scaled.
    rt->SetPosition(basert->position() + Vec3(wx, wy, wz));
}

void TransformUtils::SetMapViewLocalEulerAngles(Transform* rt, Transform* bind, float y) {
    Need(rt, "SetMapViewLocalEulerAngles");
    const float yaw = Need(bind, "SetMapViewLocalEulerAngles")->eulerAngles().y;
    // Turns a heading about the vertical axis into a roll about Z, relative to `bind`: with y = 90
    // and a `bind` yaw of 30, the local Z angle becomes 60.
    rt->SetLocalEulerAngles(Vec3(0.0f, 0.0f, y - yaw));
}

bool TransformUtils::IsAncestor(Transform* ancestor, Transform* descendant) {
    if (Missing(ancestor) || Missing(descendant)) return false;
    for (Transform* t = descendant; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

void TransformUtils::SetChildrenActive(Transform* t, bool active) {
    if (Missing(t)) return;
    // Copy: activation calls may re-parent children.
    const std::vector<Transform*> children = t->children();
    for (auto* child : children)
        child->gameObject()->SetActive(active);
}

void TransformUtils::SetRenderEnabledRecursively(Transform* t, bool enable) {
    for (auto* r : Need(t, "SetRenderEnabledRecursively")
                       ->gameObject()
                       ->GetComponentsInChildren<engine::Renderer>(true))
        r->SetEnabled(enable);
}

void TransformUtils::SetLayer(Transform* t, int layer) {
    RecusiveSetLayer(t, layer);
}

void TransformUtils::RecusiveSetLayer(Transform* t, int layer) {
    // SetLayer forwards here, so an error from either function is reported under the name
    // "SetLayer".
    SetLayerTree(Need(t, "SetLayer"), layer);
}

void TransformUtils::SetLayerIf(Transform* t, int layer) {
    // Just the root's layer is compared, which saves walking the tree on repeated calls. If the
    // root is on layer 8 and a child on layer 0, asking for 8 changes nothing; use SetLayer when
    // children may differ from the root.
    if (Need(t, "SetLayerIf")->gameObject()->layer() != layer) SetLayerTree(t, layer);
}

void TransformUtils::SetTag(Transform* t, const std::string& tag) {
    RecusiveSetTag(t, tag);
}

void TransformUtils::RecusiveSetTag(Transform* t, const std::string& tag) {
    SetTagTree(Need(t, "SetTag"), tag);
}

void TransformUtils::SetLayerExceptIgnoreShadow(Transform* t, int shadowLayer, int defaultLayer) {
    if (Missing(t)) return;
    GameObject* go = t->gameObject();
    // The marker is tested before the name, and it settles the whole subtree: descendants get the
    // default layer without being examined one by one.
    if (go->GetComponent<IgnoreShadow>()) {
        SetLayerTree(t, defaultLayer);
        return;
    }
    // The prefix is case-sensitive: "effect_fire" matches, "Effect_fire" does not.
    if (go->name().starts_with("effect")) {
        // Marked once, so later calls keep it off the shadow layer even if
        // it is renamed.
        go->AddComponent<IgnoreShadow>();
        SetLayerTree(t, defaultLayer);
        return;
    }
    go->SetLayer(shadowLayer);
    // The recursion can add marker components further down while this loop runs, so it walks a
    // snapshot of the child list.
    const std::vector<Transform*> children = t->children();
    for (auto* child : children)
        SetLayerExceptIgnoreShadow(child, shadowLayer, defaultLayer);
}

engine::Transform* TransformUtils::RecursiveFind(Transform* root, std::string_view name) {
    if (Missing(root)) return nullptr;
    return FindBelow(root, [name](const std::string& n) { return n == name; });
}

engine::Transform* TransformUtils::FuzzyRecursiveFind(Transform* root, std::string_view name) {
    if (Missing(root)) return nullptr;
    // An empty `name` is contained in every string, so it returns the first child, or null when
    // root has none.
    return FindBelow(root, [name](const std::string& n) { return n.find(name) != std::string::npos; });
}

std::string TransformUtils::DebugTraverseName(Transform* t) {
    std::string path = Need(t, "DebugTraverseName")->name();
    // Each step puts one more parent in front: "c", then "b/c", then "a/b/c", ending at the object
    // without a parent.
    for (Transform* p = t->parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

// ---- Geometry ----

void TransformUtils::TransformXz(float x, float z, float yEulerAngle, float& ox, float& oz) {
    // For a yaw of a quarter turn, (x, z) = (0, 1) becomes (1, 0).
    const Vec3 v = engine::Euler(0.0f, yEulerAngle, 0.0f) * Vec3(x, 0.0f, z);
    ox = v.x;
    oz = v.z;
}

void TransformUtils::TransformByEulerAngle(float x, float y, float z, float xE, float yE, float zE, float& ox,
                                           float& oy, float& oz) {
    const Vec3 v = engine::Euler(xE, yE, zE) * Vec3(x, y, z);
    ox = v.x;
    oy = v.y;
    oz = v.z;
}

void TransformUtils::GetAfterOffsetEulerAndPos(const Vec3& pos, const Vec3& euler, const Vec3& offsetEuler,
                                               const Vec3& offsetPos, Vec3& afterPos, Vec3& afterEuler) {
    const Quat q = engine::Euler(euler);
    // The offset is given in the frame of the base pose, so it is rotated before it is added. With
    // pos (10, 0, 0), a yaw of a quarter turn and an offset of (0, 0, 2), the rotated offset is
    // (2, 0, 0) and the result is (12, 0, 0).
    afterPos = pos + q * offsetPos;
    // The order of the product matters: the offset rotation is applied within the base rotation's
    // frame, not about the world axes.
    afterEuler = engine::ToEuler(q * engine::Euler(offsetEuler));
}

void TransformUtils::SetTransformFromMatrix(Transform* t, const Mat4& matrix, bool ignoreScale) {
    Need(t, "SetTransformFromMatrix");
    // Scale is written as a local value, whereas rotation and position below are world values.
    // With `ignoreScale` the current local scale stays.
    if (!ignoreScale) t->SetLocalScale(ExtractScale(matrix));
    t->SetRotation(ExtractRotation(matrix));
    t->SetPosition(ExtractPosition(matrix));
}

engine::Vec3 TransformUtils::ExtractScale(const Mat4& matrix) {
    // Each of the first three columns is an axis multiplied by its scale, so its length is the
    // scale: a column (0, 3, 4, 0) gives 5. Lengths are never negative, so mirroring in the matrix
    // does not show in the result.
    return Vec3(glm::length(matrix[0]), glm::length(matrix[1]), glm::length(matrix[2]));
}

engine::Quat TransformUtils::ExtractRotation(const Mat4& matrix) {
    // The third column serves as forward and the second as up; the first is not read.
    return engine::LookRotation(Vec3(matrix[2]), Vec3(matrix[1]));
}

engine::Vec3 TransformUtils::ExtractPosition(const Mat4& matrix) {
    // The translation is in the fourth column; its last component is dropped.
    return Vec3(matrix[3]);
}

std::vector<engine::Vec3> TransformUtils::GetWorldCorners(RectTransform* rt) {
    const auto corners = Need(rt, "GetWorldCorners")->GetWorldCorners();
    return {corners.begin(), corners.end()};
}

void TransformUtils::GetWorldCorners2(RectTransform* rt, float& x1, float& y1, float& x2, float& y2,
                                      float& x3, float& y3, float& x4, float& y4) {
    // The corners keep the order of GetWorldCorners, and their z is dropped.
    const auto c = Need(rt, "GetWorldCorners2")->GetWorldCorners();
    x1 = c[0].x;
    y1 = c[0].y;
    x2 = c[1].x;
    y2 = c[1].y;
    x3 = c[2].x;
    y3 = c[2].y;
    x4 = c[3].x;
    y4 = c[3].y;
}

void TransformUtils::GetUIRange(RectTransform* rt, engine::Camera* uiCamera, float& left, float& right,
                                float& up, float& down) {
    Need(rt, "GetUIRange");
    // Checked apart from Need, whose message would blame the transform.
    if (Missing(uiCamera)) throw std::invalid_argument("TransformUtils.GetUIRange: the camera is missing");
    const auto rect = rt->rect();
    const float z = rt->position().z;
    const Vec3 min = uiCamera->WorldToScreenPoint(rt->TransformPoint(Vec3(rect.min(), z)));
    const Vec3 max = uiCamera->WorldToScreenPoint(rt->TransformPoint(Vec3(rect.max(), z)));
    left = min.x;
    down = min.y;
    right = max.x;
    up = max.y;
}

// ---- Tweens ----

void TransformUtils::DOPath(Transform* target, const std::vector<Vec3>& path, float duration,
                            std::function<void()> func) {
    Need(target, "DOPath");
    // The tween runs on after this call returns, so its callbacks hold a handle that tests false
    // once the object is destroyed, where a raw pointer would dangle.
    Ref<Transform> ref(target);
    engine::PathOptions options;
    // Makes `duration` a speed: a path 12 units long with a value of 3 takes 4 seconds.
    options.speedBased = true;
    options.closed = false;
    options.resolution = 10;
    options.lookAhead = 0.01f;
    options.lockX = true;
    options.lockZ = true;
    options.getPosition = [ref] { return ref ? ref->position() : Vec3(0.0f); };
    options.getRotation = [ref] { return ref ? ref->rotation() : Quat(1, 0, 0, 0); };
    options.setRotation = [ref](Quat q) {
        if (ref) ref->SetRotation(q);
    };
    engine::Tween tween = engine::TweenManager::Default().Path(
        [ref](Vec3 p) {
            if (ref) ref->SetPosition(p);
        },
        path, duration, std::move(options));
    // The target set here is what DOPause and DOPlay look tweens up by; without it they would not
    // reach this one.
    tween.SetEase(engine::Ease::Linear).SetTarget(target);
    if (func) tween.OnComplete(std::move(func));
    // A destroyed target ends its tween without the completion call.
    tween.OnUpdate([ref, tween]() mutable {
        if (!ref) tween.Kill();
    });
}

void TransformUtils::DOMove(Transform* target, const Vec3& position, float duration,
                            std::function<void()> callback) {
    Need(target, "DOMove");
    Ref<Transform> ref(target);
    // If the object is gone, the getter answers with the destination, so the tween still has a
    // valid value to work with until the update check ends it.
    engine::Tween tween =
        engine::TweenManager::Default().To<Vec3>([ref, position] { return ref ? ref->position() : position; },
                                                 [ref](Vec3 p) {
                                                     if (ref) ref->SetPosition(p);
                                                 },
                                                 position, duration);
    // With quadratic ease-in, progress is the square of the elapsed share: a move of 8 units over
    // 2 seconds has covered 2 units after 1 second.
    tween.SetEase(engine::Ease::InQuad).SetTarget(target);
    if (callback) tween.OnComplete(std::move(callback));
    // Ends the tween once the target is destroyed, as in DOPath.
    tween.OnUpdate([ref, tween]() mutable {
        if (!ref) tween.Kill();
    });
}

void TransformUtils::DOPause(Transform* target) {
    // Acts on tweens by target, whichever function started them, so a path and a move on the same
    // object pause together.
    engine::TweenManager::Default().Pause(Need(target, "DOPause"));
}

void TransformUtils::DOPlay(Transform* target) {
    engine::TweenManager::Default().Play(Need(target, "DOPlay"));
}

}  // namespace Utils
