#include "engine/tween/TweenAnimation.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/graphics/Graphic.h"

namespace engine {

void TweenAnimation::CreateTweens() {
    if (created_) return;
    created_ = true;
    TweenManager& tm = TweenManager::Default();
    Ref<Transform> t(transform());
    for (const Setup& s : animations) {
        Tween tween;
        switch (s.kind) {
        case Kind::Move:
            tween = tm.To<Vec3>([t] { return t ? t->position() : Vec3(0.0f); },
                                [t](Vec3 v) { if (t) t->SetPosition(v); }, s.endValue, s.duration);
            break;
        case Kind::LocalMove:
            tween = tm.To<Vec3>([t] { return t ? t->localPosition() : Vec3(0.0f); },
                                [t](Vec3 v) { if (t) t->SetLocalPosition(v); }, s.endValue, s.duration);
            break;
        case Kind::Scale:
            tween = tm.To<Vec3>([t] { return t ? t->localScale() : Vec3(1.0f); },
                                [t](Vec3 v) { if (t) t->SetLocalScale(v); }, s.endValue, s.duration);
            break;
        case Kind::Fade: {
            Ref<Graphic> g(GetComponent<Graphic>());
            tween = tm.To<float>([g] { return g ? g->color().a : 0.0f; },
                                 [g](float a) {
                                     if (!g) return;
                                     Color c = g->color();
                                     c.a = a;
                                     g->SetColor(c);
                                 },
                                 s.endValue.x, s.duration);
            break;
        }
        }
        tween.SetEase(s.ease).SetDelay(s.delay).SetLoops(s.loops, s.loopType).SetTarget(this).SetId(s.id);
        if (!autoPlay) tween.Pause();
    }
}

void RegisterTweenAnimationType() {
    static std::once_flag once;
    std::call_once(once, [] { ComponentTypes::Register<TweenAnimation>("TweenAnimation"); });
}

}  // namespace engine
