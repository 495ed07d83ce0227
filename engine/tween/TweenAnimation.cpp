/*
 * Turns a component's list of setups into tweens of the default TweenManager, then drives them as
 * a group or by id. The manager owns the tweens; the component finds them again by asking for
 * those targeted at itself, so the SetTarget(this) made at creation is what later lookups rest on.
 * Two pieces of state stay here: created_, which guards against making a second set, and starts_,
 * whose slots match `animations` by index and outlive the tweens. Events travel back from a tween
 * through the component to callbacks_.
 */
#include "engine/tween/TweenAnimation.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/graphics/Graphic.h"

namespace engine {

void TweenAnimation::CreateTweens() {
    // Stays set after the tweens complete or are killed; DORestart and SetAnimations clear it when
    // they want a new set.
    if (created_) return;
    created_ = true;
    TweenManager& tm = TweenManager::Default();
    Ref<Transform> t(transform());
    Ref<TweenAnimation> self(this);
    // resize keeps values already read, which is what a rebuild by DORestart relies on;
    // SetAnimations empties the vector first, so new setups read afresh.
    starts_.resize(animations.size());
    for (std::size_t i = 0; i < animations.size(); ++i) {
        const Setup& s = animations[i];
        // The start value is read when a tween first starts and kept, so
        // tweens made again by a restart replay from the same start.
        auto from = [self, i](auto read) {
            return [self, i, read]() -> Vec3 {
                TweenAnimation* a = self.Get();
                // A Move from x = 2 to x = 5 stores 2 on its first start; after it completes, a
                // remade tween gets 2 here instead of reading 5.
                if (a && i < a->starts_.size() && a->starts_[i]) return *a->starts_[i];
                const Vec3 v = read();
                if (a && i < a->starts_.size()) a->starts_[i] = v;
                return v;
            };
        };
        Tween tween;
        switch (s.kind) {
        case Kind::Move:
            tween = tm.To<Vec3>(from([t] { return t ? t->position() : Vec3(0.0f); }),
                                [t](Vec3 v) { if (t) t->SetPosition(v); }, s.endValue, s.duration);
            break;
        case Kind::LocalMove:
            tween = tm.To<Vec3>(from([t] { return t ? t->localPosition() : Vec3(0.0f); }),
                                [t](Vec3 v) { if (t) t->SetLocalPosition(v); }, s.endValue, s.duration);
            break;
        case Kind::Scale:
            tween = tm.To<Vec3>(from([t] { return t ? t->localScale() : Vec3(1.0f); }),
                                [t](Vec3 v) { if (t) t->SetLocalScale(v); }, s.endValue, s.duration);
            break;
        case Kind::Fade: {
            Ref<Graphic> g(GetComponent<Graphic>());
            // starts_ holds Vec3, so alpha travels in x: 0.8 is kept as (0.8, 0, 0) and unpacked
            // again for the float tween.
            auto alpha = from([g] { return Vec3(g ? g->color().a : 0.0f, 0.0f, 0.0f); });
            tween = tm.To<float>([alpha] { return alpha().x; },
                                 [g](float a) {
                                     // With no graphic the tween still runs its time and reports
                                     // its events, but writes nothing.
                                     if (!g) return;
                                     // Read again at each write, so a change of red, green or blue
                                     // made elsewhere during the fade is kept.
                                     Color c = g->color();
                                     c.a = a;
                                     g->SetColor(c);
                                 },
                                 s.endValue.x, s.duration);
            break;
        }
        }
        tween.SetEase(s.ease).SetDelay(s.delay).SetLoops(s.loops, s.loopType).SetTarget(this).SetId(s.id);
        if (!autoPlay) tween.Pause();  // before the callbacks: being made paused is no pause
        // The tweens call through the component, so a callback set later
        // (or from a script, after the scene made the tweens) still counts.
        auto through = [self](Event e) {
            return [self, e] {
                if (const TweenAnimation* a = self.Get()) a->Fire(e);
            };
        };
        tween.OnStart(through(Event::Start))
            .OnPlay(through(Event::Play))
            .OnUpdate(through(Event::Update))
            .OnStepComplete(through(Event::StepComplete))
            .OnComplete(through(Event::Complete))
            .OnPause(through(Event::Pause))
            .OnRewind(through(Event::Rewind))
            .OnKill(through(Event::Kill));
    }
}

void TweenAnimation::Fire(Event event) const {
    // Event values double as indices, Start 0 to Kill 7, so kEventCount must grow with the enum.
    const TweenCallback& cb = callbacks_[static_cast<int>(event)];
    if (!cb) return;
    TweenCallback keep = cb;  // the callback may replace itself
    keep();
}

void TweenAnimation::SetAnimations(std::vector<Setup> setups) {
    // Kill callbacks run inside this call and still see the old `animations`, so it has to come
    // before the replacement.
    TweenManager::Default().Kill(this);
    animations = std::move(setups);
    starts_.clear();
    if (created_) {
        created_ = false;
        CreateTweens();
    }
}

void TweenAnimation::DOTogglePause() {
    // Each tween flips by itself: with one playing and one paused, the two swap states.
    for (Tween& t : GetTweens()) {
        if (t.IsPlaying())
            t.Pause();
        else
            t.Play();
    }
}

void TweenAnimation::DORestart() {
    // Rebuilds only an empty set: if one of three tweens has completed, the other two restart
    // alone. Before creation this does nothing and leaves the work to Start.
    if (created_ && GetTweens().empty()) {
        created_ = false;
        CreateTweens();
    }
    for (Tween& t : GetTweens()) t.Restart();
}

void TweenAnimation::DORewind() {
    // Unlike DORestart this remakes nothing, so completed or killed tweens are not brought back.
    for (Tween& t : GetTweens()) t.Rewind();
}

std::vector<Tween> TweenAnimation::TweensWithId(const std::string& id) const {
    std::vector<Tween> out;
    if (id.empty()) return out;  // tweens without an id are not found by one
    for (const Tween& t : GetTweens())
        if (t.id() == id) out.push_back(t);
    return out;
}

int TweenAnimation::DOPlayById(const std::string& id) {
    std::vector<Tween> ts = TweensWithId(id);
    for (Tween& t : ts) t.Play();
    // Counts the tweens found, including those that were playing already.
    return static_cast<int>(ts.size());
}

int TweenAnimation::DOPauseById(const std::string& id) {
    std::vector<Tween> ts = TweensWithId(id);
    for (Tween& t : ts) t.Pause();
    return static_cast<int>(ts.size());
}

int TweenAnimation::DORestartById(const std::string& id) {
    std::vector<Tween> ts = TweensWithId(id);
    for (Tween& t : ts) t.Restart();
    return static_cast<int>(ts.size());
}

int TweenAnimation::DOKillById(const std::string& id) {
    // The handles are collected first, so the loop walks its own list while tweens drop out of the
    // manager.
    std::vector<Tween> ts = TweensWithId(id);
    for (Tween& t : ts) t.Kill();
    return static_cast<int>(ts.size());
}

void RegisterTweenAnimationType() {
    static std::once_flag once;
    std::call_once(once, [] { ComponentTypes::Register<TweenAnimation>("TweenAnimation"); });
}

}  // namespace engine
