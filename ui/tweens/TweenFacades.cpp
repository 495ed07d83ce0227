/*
 * Turns script-facing calls into requests to the default TweenManager, a tween handle or a
 * TweenAnimation component. The creating methods check the target, ask the manager for a tween,
 * tie it to that target with SetTarget and return the handle. The modifying methods act on a Tween
 * pointer the caller passes back in, and the sequence methods place such tweens in a Sequence. A
 * null target or tween throws before the library acts on it, with the facade method's name at the
 * front of the message.
 */
#include "ui/tweens/TweenFacades.h"

#include <stdexcept>

#include "engine/scene/Transform.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Text.h"

using namespace engine;

namespace {

// Returns the pointer it checked, so a caller can wrap an argument in place. A null transform
// given to DOMove raises "DOMove: the target is null".
template <class T>
T* Need(T* p, const char* op) {
    if (p == nullptr) throw std::invalid_argument(std::string(op) + ": the target is null");
    return p;
}

// Gives back a reference so the callers can chain the library call straight onto the check.
Tween& NeedTween(Tween* t, const char* op) {
    if (t == nullptr) throw std::invalid_argument(std::string(op) + ": the tween is null");
    return *t;
}

TweenManager& Tweens() {
    return TweenManager::Default();
}

// A tween of one scale axis keeps the other two as they are at each step.
Tween ScaleAxis(Transform* transform, int axis, float endValue, float duration, const char* op) {
    // axis is 0 for x, 1 for y and 2 for z, as DOScaleX, DOScaleY and DOScaleZ pass it.
    return Tweens().ScaleAxisTo(Need(transform, op), axis, endValue, duration).SetTarget(transform);
}

// A template so that images and texts share one body, while op still names the entry that was
// called.
template <class G>
Tween Fade(G* graphic, float endValue, float duration, const char* op) {
    return Tweens().AlphaTo(Need(graphic, op), endValue, duration).SetTarget(graphic);
}

}  // namespace

Tween TweenerWrapper::DOMove(Transform* transform, const Vec3& endValue, float duration) {
    return Tweens().PositionTo(Need(transform, "DOMove"), endValue, duration).SetTarget(transform);
}

Tween TweenerWrapper::DOScale(Transform* transform, const Vec3& endValue, float duration) {
    return Tweens().ScaleTo(Need(transform, "DOScale"), endValue, duration).SetTarget(transform);
}

Tween TweenerWrapper::DOScaleX(Transform* transform, float endValue, float duration) {
    return ScaleAxis(transform, 0, endValue, duration, "DOScaleX");
}
Tween TweenerWrapper::DOScaleY(Transform* transform, float endValue, float duration) {
    return ScaleAxis(transform, 1, endValue, duration, "DOScaleY");
}
Tween TweenerWrapper::DOScaleZ(Transform* transform, float endValue, float duration) {
    return ScaleAxis(transform, 2, endValue, duration, "DOScaleZ");
}

Tween TweenerWrapper::DOFade_Image(Image* image, float endValue, float duration) {
    return Fade(image, endValue, duration, "DOFade_Image");
}
Tween TweenerWrapper::DOFade_Text(Text* text, float endValue, float duration) {
    return Fade(text, endValue, duration, "DOFade_Text");
}

Tween TweenerWrapper::DOAnchorPos(RectTransform* rect, const Vec2& endValue, float duration) {
    return Tweens().AnchoredPositionTo(Need(rect, "DOAnchorPos"), endValue, duration).SetTarget(rect);
}

Tween TweenerWrapper::DOAnchorPos3D(RectTransform* target, const Vec3& endValue, float duration, bool snapping) {
    // The closures hold a Ref and test it at each call, because the tween can outlast the rect:
    // the getter then yields zero and the setter does nothing.
    Ref<RectTransform> r(Need(target, "DOAnchorPos3D"));
    return Tweens()
        .To<Vec3>([r] { return r ? r->anchoredPosition3D() : Vec3(0.0f); },
                  [r](Vec3 v) {
                      if (!r) return;
                      // The value is written in two parts. For v = (10, 20, 5) the anchored
                      // position takes (10, 20), then the local z takes 5.
                      r->SetAnchoredPosition(Vec2(v.x, v.y));
                      // Read after SetAnchoredPosition, so that writing local back keeps the x and
                      // y just set; a copy taken earlier would restore the old ones.
                      Vec3 local = r->localPosition();
                      local.z = v.z;
                      r->SetLocalPosition(local);
                  },
                  endValue, duration)
        .SetSnapping(snapping)
        .SetTarget(target);
}

Tween TweenerWrapper::DOShakePosition(Transform* target, float duration, const Vec3& strength, int vibrato,
                                      float randomness, bool snapping) {
    // Guards the closures as in DOAnchorPos3D: once the target is gone, reads give zero and writes
    // are skipped.
    Ref<Transform> t(Need(target, "DOShakePosition"));
    ShakeOptions options;
    options.strength = strength;
    options.vibrato = vibrato;
    options.randomness = randomness;
    options.snapping = snapping;
    return Tweens()
        .Shake([t] { return t ? t->position() : Vec3(0.0f); },
               [t](Vec3 v) {
                   if (t) t->SetPosition(v);
               },
               duration, options)
        .SetTarget(target);
}

// Returns nothing, whereas ChangeStartValue hands back the Tween it gets from the library.
void TweenerWrapper::SetEndValue(Tween* tweener, const Vec3& endValue, bool boolValue) {
    NeedTween(tweener, "SetEndValue").ChangeEndValue(endValue, boolValue);
}

Tween TweenerWrapper::ChangeStartValue(Tween* tweener, const Vec3& startValue, float newDuration) {
    return NeedTween(tweener, "ChangeStartValue").ChangeStartValue(startValue, newDuration);
}

void TweenerWrapper::SetEase(Tween* t, int ease) {
    // Must come before the cast, which would accept a number that names no ease. With valid eases
    // 0 to 33, 34 throws "SetEase: 34 is not an ease", even when the tween is null too.
    if (!IsValidEase(ease)) throw std::invalid_argument("SetEase: " + std::to_string(ease) + " is not an ease");
    NeedTween(t, "SetEase").SetEase(static_cast<Ease>(ease));
}

void TweenerWrapper::Kill(Tween* t, bool complete) {
    NeedTween(t, "Kill").Kill(complete);
}

void TweenerWrapper::Play(TweenAnimation* animation) {
    // Takes the component rather than one of its tweens, hence Need and not NeedTween.
    Need(animation, "Play")->DOPlay();
}

std::shared_ptr<Tween> TweenerWrapper::GetTweenerById(TweenAnimation* animation, const std::string& id) {
    const std::vector<Tween> tweens = Need(animation, "GetTweenerById")->GetTweens();
    for (const Tween& t : tweens) {
        const std::string own = t.id();
        // Tweens without an id are passed over, so searching for an empty id finds nothing. The
        // result is a new shared Tween because the vector dies on return, and a pointer into it
        // would dangle.
        if (!own.empty() && own == id) return std::make_shared<Tween>(t);
    }
    return nullptr;
}

// This and the other callback setters have the same shape: check the tween, move the script
// callback into AsTweenCall, and hand the result to the library's setter.
void TweenerWrapper::OnComplete(Tween* t, Callback action) {
    NeedTween(t, "OnComplete").OnComplete(engine::lua::AsTweenCall(std::move(action)));
}
void TweenerWrapper::OnUpdate(Tween* t, Callback action) {
    NeedTween(t, "OnUpdate").OnUpdate(engine::lua::AsTweenCall(std::move(action)));
}
void TweenerWrapper::OnStep(Tween* t, Callback action) {
    // The script name is shorter than the library's: OnStep sets OnStepComplete.
    NeedTween(t, "OnStep").OnStepComplete(engine::lua::AsTweenCall(std::move(action)));
}
void TweenerWrapper::OnPlay(Tween* t, Callback action) {
    NeedTween(t, "OnPlay").OnPlay(engine::lua::AsTweenCall(std::move(action)));
}
void TweenerWrapper::OnStart(Tween* t, Callback action) {
    NeedTween(t, "OnStart").OnStart(engine::lua::AsTweenCall(std::move(action)));
}
void TweenerWrapper::OnKill(Tween* t, Callback action) {
    NeedTween(t, "OnKill").OnKill(engine::lua::AsTweenCall(std::move(action)));
}
void TweenerWrapper::OnRewind(Tween* t, Callback action) {
    NeedTween(t, "OnRewind").OnRewind(engine::lua::AsTweenCall(std::move(action)));
}
void TweenerWrapper::OnPause(Tween* t, Callback action) {
    NeedTween(t, "OnPause").OnPause(engine::lua::AsTweenCall(std::move(action)));
}
// Takes a WaypointCallback, unlike the other eight setters, which take a Callback.
void TweenerWrapper::OnWaypointChange(Tween* t, WaypointCallback action) {
    NeedTween(t, "OnWaypointChange").OnWaypointChange(engine::lua::AsTweenCall(std::move(action)));
}

// The engine:: prefix is needed in the body and in the parameter lists below, since inside this
// class plain Sequence names this method, not the type.
engine::Sequence SequenceWrapper::Sequence() {
    return engine::Sequence(Tweens().Sequence());
}

void SequenceWrapper::Append(engine::Sequence* sequence, Tween* tween) {
    // One message covers both pointers, so it does not tell which of them was null.
    if (sequence == nullptr || tween == nullptr) throw std::invalid_argument("Append: the sequence or tween is null");
    Tweens().Append(*sequence, *tween);
}

void SequenceWrapper::Insert(engine::Sequence* sequence, float atPosition, Tween* t) {
    if (sequence == nullptr || t == nullptr) throw std::invalid_argument("Insert: the sequence or tween is null");
    Tweens().Insert(*sequence, atPosition, *t);
}
