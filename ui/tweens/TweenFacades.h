#pragma once
// The static facades scripts animate with: TweenerWrapper creates tweens of
// positions, scales, fades, anchored positions and shakes and changes their
// values, callbacks and ease; SequenceWrapper builds sequences. Both pass
// the tween library's handles through and keep no state. A missing target
// or tween is the library's error, raised as std::invalid_argument.

#include <memory>
#include <string>

#include "engine/lua/TweenBindings.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Text.h"

class TweenerWrapper {
public:
    using Tween = engine::Tween;
    using Callback = engine::lua::TweenCallback;
    using WaypointCallback = engine::lua::TweenCallbackInt;

    static Tween DOMove(engine::Transform* transform, const engine::Vec3& endValue, float duration);
    static Tween DOScale(engine::Transform* transform, const engine::Vec3& endValue, float duration);
    static Tween DOScaleX(engine::Transform* transform, float endValue, float duration);
    static Tween DOScaleY(engine::Transform* transform, float endValue, float duration);
    static Tween DOScaleZ(engine::Transform* transform, float endValue, float duration);
    static Tween DOFade_Image(engine::Image* image, float endValue, float duration);
    static Tween DOFade_Text(engine::Text* text, float endValue, float duration);
    static Tween DOAnchorPos(engine::RectTransform* rect, const engine::Vec2& endValue, float duration);
    static Tween DOAnchorPos3D(engine::RectTransform* target, const engine::Vec3& endValue, float duration,
                               bool snapping);
    static Tween DOShakePosition(engine::Transform* target, float duration, const engine::Vec3& strength,
                                 int vibrato, float randomness, bool snapping);

    static void SetEndValue(Tween* tweener, const engine::Vec3& endValue, bool boolValue);
    static Tween ChangeStartValue(Tween* tweener, const engine::Vec3& startValue, float newDuration);
    // ease: the library's ease number (0..33); others throw.
    static void SetEase(Tween* t, int ease);
    static void Kill(Tween* t, bool complete);
    static void Play(engine::TweenAnimation* animation);
    // The first of the component's tweens whose id equals `id`; null for none.
    static std::shared_ptr<Tween> GetTweenerById(engine::TweenAnimation* animation, const std::string& id);

    static void OnComplete(Tween* t, Callback action);
    static void OnUpdate(Tween* t, Callback action);
    static void OnStep(Tween* t, Callback action);
    static void OnPlay(Tween* t, Callback action);
    static void OnStart(Tween* t, Callback action);
    static void OnKill(Tween* t, Callback action);
    static void OnRewind(Tween* t, Callback action);
    static void OnPause(Tween* t, Callback action);
    static void OnWaypointChange(Tween* t, WaypointCallback action);
};

class SequenceWrapper {
public:
    static engine::Sequence Sequence();
    static void Append(engine::Sequence* sequence, engine::Tween* tween);
    static void Insert(engine::Sequence* sequence, float atPosition, engine::Tween* t);
};
