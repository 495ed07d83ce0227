/*
 * Plays a timeline by turning each move of the playhead into enter, update and exit calls, with
 * reverse forms for moves backward. Sample and Scrub clamp the time, prepare the tracks, announce
 * the start once and go through Move to Dispatch. Dispatch serves the groups, tracks and clips
 * held by the cutscene, then the timeline items found on objects below it. Groups exchange or
 * reposition their actor on entry. Update drives Sample from the frame time, and Stop puts back
 * what groups still hold and clears the playback state.
 */
#include "engine/cutscene/Cutscene.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/cutscene/TimelineObjects.h"
#include "engine/log/Log.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
CutsceneHooks& Hooks() {
    static CutsceneHooks hooks;
    return hooks;
}

// One item of the object form with the actors it is called for, held weakly:
// calls may create and destroy objects.
struct ObjectItem {
    Ref<TimelineItem> item;
    std::vector<Ref<Transform>> actors;
};

// The active items below the cutscene's object: groups in hierarchy order,
// tracks by ordinal, items in hierarchy order.
std::vector<ObjectItem> ObjectItems(const Cutscene& cutscene) {
    std::vector<ObjectItem> out;
    Transform* root = cutscene.transform();
    if (!root || TrackGroup::LiveCount() == 0) return out;
    for (Transform* g : root->children()) {
        if (!g->gameObject()->activeInHierarchy() || g->gameObject()->IsBeingDestroyed()) continue;
        TrackGroup* group = g->gameObject()->GetComponent<TrackGroup>();
        if (!group) continue;
        std::vector<TimelineTrack*> tracks;
        for (Transform* t : g->children())
            if (t->gameObject()->activeInHierarchy())
                if (TimelineTrack* track = t->gameObject()->GetComponent<TimelineTrack>()) tracks.push_back(track);
        // Tracks with equal ordinals keep their hierarchy order, so the call order does not change
        // from one pass to the next.
        std::stable_sort(tracks.begin(), tracks.end(),
                         [](const TimelineTrack* a, const TimelineTrack* b) { return a->ordinal < b->ordinal; });
        // The actors are read once per group and shared by its items; a group without actors
        // yields items that receive no calls.
        std::vector<Ref<Transform>> actors;
        for (Transform* a : group->Actors())
            actors.emplace_back(a);
        for (TimelineTrack* track : tracks)
            for (Transform* i : track->transform()->children())
                if (i->gameObject()->activeInHierarchy())
                    if (TimelineItem* item = i->gameObject()->GetComponent<TimelineItem>())
                        out.push_back({Ref<TimelineItem>(item), actors});
    }
    return out;
}

// Calls f(action, actor) for every live action and actor, as long as both live.
template <class F>
void ForEachAction(const std::vector<ObjectItem>& items, F&& f) {
    for (const ObjectItem& entry : items)
        for (const Ref<Transform>& actor : entry.actors) {
            // Both references are resolved again for each pair, because the previous f may have
            // destroyed the item or the next actor. Items that are not actions fail the cast and
            // are skipped.
            auto* action = dynamic_cast<ActorAction*>(entry.item.Get());
            Transform* a = actor.Get();
            if (action && a) f(*action, a->gameObject());
        }
}
}  // namespace

void SetCutsceneHooks(CutsceneHooks hooks) { Hooks() = std::move(hooks); }
const CutsceneHooks& GetCutsceneHooks() { return Hooks(); }

// ---- clips and tracks

CutsceneGroup* CutsceneClip::group() const { return track_ ? track_->group() : nullptr; }
// Found through the track and group at each call, so it is null until the clip has been adopted by
// a track that is in a group.
Cutscene* CutsceneClip::cutscene() const {
    CutsceneGroup* g = group();
    return g ? g->cutscene() : nullptr;
}
GameObject* CutsceneClip::actor() const {
    CutsceneGroup* g = group();
    return g ? g->actor.Get() : nullptr;
}

void CutsceneTrack::Adopt(std::unique_ptr<CutsceneClip> clip) {
    if (!clip) return;
    clip->track_ = this;
    clips_.push_back(std::move(clip));
}

// ---- groups

void CutsceneGroup::PlaceAtLocalStart(GameObject* go) const {
    if (!go) return;
    Transform* t = go->transform();
    Transform* origin = cutscene_ ? cutscene_->transform() : nullptr;
    if (origin) {
        // The local start is relative to the cutscene's object: with that object at (10,0,0),
        // unrotated and unscaled, a start of (1,0,0) lands at (11,0,0). Without a cutscene the
        // same values are taken as world ones.
        t->SetPositionAndRotation(origin->TransformPoint(localStartPosition), origin->rotation() * localStartRotation);
    } else {
        t->SetPositionAndRotation(localStartPosition, localStartRotation);
    }
}

GameObject* CutsceneGroup::RoleObject() const {
    const CutsceneHooks& h = GetCutsceneHooks();
    return h.roleObject ? h.roleObject(referenceMode) : nullptr;
}

void CutsceneGroup::RepalceHeroActor(GameObject* repalceGo) {
    GameObject* current = actor.Get();
    // A second swap before a restore keeps the authored actor remembered.
    if (!originalActor) originalActor = current;
    GameObject* next = nullptr;
    if (repalceGo && !repalceGo->IsDestroyed()) {
        next = repalceGo;
    } else {
        Log::Error("没有找到可替换的Hero");
        if (current && current->world()) {
            next = current->world()->Instantiate(current);
            // Remembered so that RestoreHeroActor can tell this copy, which it must destroy, from
            // a role object supplied by the hook.
            swapCopy_ = next;
        }
    }
    if (!next) return;
    actor = next;
    if (initialTransformation == InitialUseLocal) PlaceAtLocalStart(next);
    next->SetActive(true);
}

void CutsceneGroup::RestoreHeroActor(GameObject* repalceGo) {
    // A remembered actor that has since been destroyed still counts as a swap, hence the second
    // test.
    if (!originalActor.Get() && !originalActor.IsMissing()) return;  // no swap to undo
    GameObject* current = actor.Get();
    // A copy made for a missing role object goes even when a role object
    // has been given since: nothing else would ever destroy it.
    if (repalceGo && !repalceGo->IsDestroyed() && !(current && current == swapCopy_.Get())) {
        // The role object was not created here, so it is let go without being destroyed.
        actor = originalActor;
        originalActor.Reset();
        return;
    }
    if (current != originalActor.Get()) {
        if (current) Object::DestroyImmediate(current);
        actor = originalActor;
        originalActor.Reset();
    }
    swapCopy_.Reset();
}

void CutsceneGroup::MakeInstance() {
    GameObject* original = actor.Get();
    // The instance_ test keeps a repeated entry from copying the copy and losing track of the real
    // original.
    if (!original || instance_ || !original->world()) return;
    GameObject* copy = original->world()->Instantiate(original);
    copy->SetActive(true);
    original->SetActive(false);
    hidden_ = original;
    instance_ = copy;
    // Clips ask the group for its actor at each call, so from here they act on the copy and leave
    // the hidden original untouched.
    actor = copy;
    if (initialTransformation == InitialUseLocal) PlaceAtLocalStart(copy);
}

void CutsceneGroup::ReleaseInstance() {
    if (GameObject* copy = instance_.Get()) Object::DestroyImmediate(copy);
    instance_.Reset();
    if (GameObject* original = hidden_.Get()) {
        original->SetActive(true);
        actor = original;
    }
    hidden_.Reset();
}

void CutsceneGroup::EnterForward() {
    inside_ = true;
    switch (referenceMode) {
    case UseOriginal:
        if (GameObject* a = actor.Get()) {
            Transform* t = a->transform();
            // Taken before the actor is moved to its start, so that ExitBackward brings back the
            // pose, scale and active flag it had before the cutscene.
            snapshot_ = Snapshot{true, t->localPosition(), t->localRotation(), t->localScale(), a->activeSelf()};
            if (initialTransformation == InitialUseLocal) PlaceAtLocalStart(a);
        }
        break;
    case UseInstanceHideOriginal: MakeInstance(); break;
    case UseRole1:
    case UseRole2: RepalceHeroActor(RoleObject()); break;
    default: break;
    }
}

void CutsceneGroup::EnterBackward() {
    inside_ = true;
    // Pairs with the same test in ExitForward: outside play mode a forward exit leaves the swap in
    // place, so there is nothing to make again when time runs back in from the end.
    if (!Application::isPlaying) return;
    switch (referenceMode) {
    case UseInstanceHideOriginal: MakeInstance(); break;
    case UseRole1:
    case UseRole2: RepalceHeroActor(RoleObject()); break;
    default: break;
    }
}

void CutsceneGroup::ExitForward() {
    inside_ = false;
    if (!Application::isPlaying) return;
    // UseOriginal has no case here: an actor played past the end keeps its final pose. Its
    // snapshot is kept too, so rewinding past the start can still restore it.
    switch (referenceMode) {
    case UseInstanceHideOriginal: ReleaseInstance(); break;
    case UseRole1:
    case UseRole2: RestoreHeroActor(RoleObject()); break;
    default: break;
    }
}

void CutsceneGroup::ExitBackward() {
    inside_ = false;
    switch (referenceMode) {
    case UseOriginal:
        if (GameObject* a = actor.Get(); a && snapshot_.taken) {
            Transform* t = a->transform();
            t->SetLocalPosition(snapshot_.position);
            t->SetLocalRotation(snapshot_.rotation);
            t->SetLocalScale(snapshot_.scale);
            a->SetActive(snapshot_.active);
        }
        snapshot_.taken = false;
        break;
    case UseInstanceHideOriginal: ReleaseInstance(); break;
    case UseRole1:
    case UseRole2: RestoreHeroActor(RoleObject()); break;
    default: break;
    }
}

// ---- the cutscene

Cutscene::Cutscene(const Cutscene& other)
    : GameBehaviour(other),
      duration(other.duration),
      playbackSpeed(other.playbackSpeed),
      optimizable(other.optimizable),
      sectionStarts(other.sectionStarts),
      renderCamera(other.renderCamera),
      onStarted(other.onStarted),
      onStopped(other.onStopped) {}

// Each group is a separate heap object, so the returned pointer stays valid when more groups are
// added.
CutsceneGroup* Cutscene::AddGroup(std::string name) {
    auto g = std::make_unique<CutsceneGroup>();
    g->name = std::move(name);
    g->cutscene_ = this;
    groups_.push_back(std::move(g));
    return groups_.back().get();
}

void Cutscene::PrepareTiming() {
    const CutsceneHooks& h = GetCutsceneHooks();
    // From the last group and track: of several animator tracks the last
    // one whose condition holds is the one that plays.
    for (auto g = groups_.rbegin(); g != groups_.rend(); ++g) {
        CutsceneGroup& group = **g;
        group.animatorTrackCount = 0;
        for (auto t = group.tracks_.rbegin(); t != group.tracks_.rend(); ++t) {
            CutsceneTrack& track = **t;
            track.timed_ = false;
            if (!track.active || !track.Initialize()) continue;
            // The condition is tested before the animator count, so a refused track does not use
            // up the single place. With animator tracks A, B and C and C refused, B plays and A is
            // reported and left out.
            if (h.trackCondition && !h.trackCondition(track)) continue;
            if (track.kind == CutsceneTrackKind::Animator) {
                if (group.animatorTrackCount >= 1) {
                    Log::Warning("Group:" + group.name + "下有多条AnimatorTrack，将被忽略。添加Lua条件，或者删除。");
                    continue;
                }
                ++group.animatorTrackCount;
            }
            if (track.kind == CutsceneTrackKind::Audio && h.audioVolume) track.volume = h.audioVolume();
            track.timed_ = true;
        }
    }
    // Holds until Stop clears it, so Sample and Scrub do not test the track conditions again
    // midway through a playback.
    prepared_ = true;
}

void Cutscene::EnsureStarted() {
    if (started_) return;
    // Set before the callbacks run, so one that samples the cutscene does not announce the start a
    // second time.
    started_ = true;
    for (auto& g : groups_)
        for (auto& t : g->tracks_)
            for (auto& c : t->clips_) c->OnCutsceneStart();
    // Iterating over a copy lets a listener add or remove listeners during the calls.
    const auto listeners = onStarted;
    for (const auto& f : listeners)
        if (f) f(*this);
}

void Cutscene::Play() {
    if (state_ == State::Paused) {
        state_ = State::Playing;
        ForEachAction(ObjectItems(*this), [&](ActorAction& action, GameObject* actor) {
            if (SampleSpan(playhead_, action.Firetime(), action.EndTime()).update) action.Resume(actor);
        });
        return;
    }
    if (state_ == State::Playing) return;
    // The false flag says that nothing has been sampled yet, so a first Sample(0) is handled by
    // Move as a step and not as a repeat of the same time.
    playhead_ = Playhead{0.0, false};
    state_ = State::Playing;
    EnsureStarted();
}

void Cutscene::Pause() {
    if (state_ != State::Playing) return;
    state_ = State::Paused;
    ForEachAction(ObjectItems(*this), [&](ActorAction& action, GameObject* actor) {
        if (SampleSpan(playhead_, action.Firetime(), action.EndTime()).update) action.Pause(actor);
    });
}

void Cutscene::Stop() {
    // Both are tested because Sample and Scrub start a cutscene without Play, leaving state_
    // Inactive while started_ is true.
    if (!started_ && state_ == State::Inactive) return;
    // Put back what the groups still hold, as a backward pass would.
    for (auto g = groups_.rbegin(); g != groups_.rend(); ++g)
        if ((*g)->inside_) (*g)->ExitBackward();
    // Cleared ahead of the callbacks, so a listener that calls Stop again returns at once.
    // playhead_ is reset after them and still holds the stopping time while they run.
    state_ = State::Inactive;
    started_ = false;
    for (auto& g : groups_)
        for (auto& t : g->tracks_)
            for (auto& c : t->clips_) c->OnCutsceneStop();
    ForEachAction(ObjectItems(*this), [](ActorAction& action, GameObject* actor) { action.Stop(actor); });
    const auto listeners = onStopped;
    for (const auto& f : listeners)
        if (f) f(*this);
    playhead_ = Playhead{0.0, false};
    prepared_ = false;
    for (auto& g : groups_)
        for (auto& t : g->tracks_) t->timed_ = false;
}

void Cutscene::SkipCurrentSection() {
    double next = duration;
    // The starts need no sorting, as the nearest one after the playhead wins. With starts 0, 4 and
    // 9 and a duration of 12, time 4 skips to 9 and time 10 skips to 12.
    for (double s : sectionStarts)
        if (s > playhead_.time && s < next) next = s;
    Sample(next);
}

void Cutscene::Sample(double t) {
    // A negative duration counts as zero, which also keeps the upper bound from falling below the
    // lower one, as std::clamp requires.
    t = std::clamp(t, 0.0, static_cast<double>(std::max(0.0f, duration)));
    if (!prepared_) PrepareTiming();
    EnsureStarted();
    Move(t, MoveKind::Play);
}

void Cutscene::Scrub(double t) {
    t = std::clamp(t, 0.0, static_cast<double>(std::max(0.0f, duration)));
    if (!prepared_) PrepareTiming();
    EnsureStarted();
    // The Scrub kind changes how object actions are called; groups, clips and object events are
    // handled as in Sample.
    Move(t, MoveKind::Scrub);
}

void Cutscene::Resample() {
    if (!prepared_) return;
    Dispatch(playhead_, playhead_.time, true, MoveKind::Play);
}

void Cutscene::Move(double to, MoveKind kind) {
    const Playhead from = playhead_;
    const bool resample = from.after && to == from.time;
    // Moved before the dispatch, so callbacks find the new time in playhead_ while from keeps the
    // old one for working out what was crossed.
    playhead_ = MovePlayhead(from, to);
    Dispatch(from, to, resample, kind);
}

void Cutscene::DispatchObjects(const Playhead& from, double to, bool resample, MoveKind kind) {
    const float dt = resample ? 0.0f : static_cast<float>(to - from.time);
    for (const ObjectItem& entry : ObjectItems(*this)) {
        TimelineItem* item = entry.item.Get();
        if (!item) continue;
        auto* action = dynamic_cast<ActorAction*>(item);
        auto* event = dynamic_cast<ActorEvent*>(item);
        if (!action && !event) continue;
        const double start = item->Firetime();
        // An action whose end lies before its start is treated as having no length, and an event
        // is a single point.
        const double end = action ? std::max(start, static_cast<double>(action->EndTime())) : start;
        const SpanStep s = resample ? SampleSpan(from, start, end) : StepSpan(from, to, start, end);
        for (const Ref<Transform>& actorRef : entry.actors) {
            // Each callback may destroy the item or the actor, so the lambda checks both again
            // before every call that follows.
            Ref<TimelineItem> alive(item);
            auto actor = [&]() -> GameObject* {
                Transform* a = actorRef.Get();
                return alive && a ? a->gameObject() : nullptr;
            };
            if (event) {
                if (s.enter && actor()) event->Trigger(actor());
                if (s.reverseExit && actor()) event->Reverse(actor());
                continue;
            }
            if (kind == MoveKind::Scrub) {
                // Scrubbing replaces the separate calls with one SetTime. The time is not clamped
                // to the action: one starting at 2 and scrubbed back to 1 receives -1.
                if ((s.enter || s.reverseEnter || s.update || s.exit || s.reverseExit) && actor())
                    action->SetTime(actor(), static_cast<float>(to - start), dt);
                continue;
            }
            if (s.enter && actor()) action->Trigger(actor());
            if (s.reverseEnter && actor()) action->ReverseTrigger(actor());
            if (s.update && actor()) action->UpdateTime(actor(), static_cast<float>(s.localTime), dt);
            if (s.exit && actor()) action->End(actor());
            if (s.reverseExit && actor()) action->ReverseEnd(actor());
        }
    }
}

void Cutscene::Dispatch(const Playhead& from, double to, bool resample, MoveKind kind) {
    const float dt = resample ? 0.0f : static_cast<float>(to - from.time);
    const double end = std::max(0.0f, duration);
    for (auto& gp : groups_) {
        CutsceneGroup& g = *gp;
        // A group spans the whole cutscene. Its entry comes before its clips and its exit after
        // them, so the clips' first and last calls still find the swapped actor.
        const SpanStep gs = resample ? SampleSpan(from, 0.0, end) : StepSpan(from, to, 0.0, end);
        if (gs.enter) g.EnterForward();
        if (gs.reverseEnter) g.EnterBackward();
        for (auto& tp : g.tracks_) {
            if (!tp->timed_) continue;
            for (auto& cp : tp->clips_) {
                CutsceneClip& c = *cp;
                const double cs = c.startTime;
                const double ce = cs + std::max(0.0f, c.length());
                const SpanStep s = resample ? SampleSpan(from, cs, ce) : StepSpan(from, to, cs, ce);
                // The flags are tested one by one, not as alternatives, so a single step can
                // deliver several calls to a clip, with entry before update and update before
                // exit.
                if (s.enter) c.OnEnter();
                if (s.reverseEnter) c.OnReverseEnter();
                if (s.update) c.OnUpdate(static_cast<float>(s.localTime), dt);
                if (s.exit) c.OnExit();
                if (s.reverseExit) c.OnReverseExit();
            }
        }
        if (gs.exit) g.ExitForward();
        if (gs.reverseExit) g.ExitBackward();
    }
    DispatchObjects(from, to, resample, kind);
}

void Cutscene::Update() {
    if (state_ != State::Playing) return;
    const double next = playhead_.time + static_cast<double>(Time::deltaTime()) * playbackSpeed;
    Sample(next);
    // Uses the unclamped time: at 9.99 of 10, a step of 0.02 gives 10.01, so the end itself is
    // sampled at 10 before stopping.
    if (next >= duration) Stop();
}

void Cutscene::OnDestroy() {
    // Tests started_ and not state_, so a cutscene that was merely scrubbed also gives back its
    // actors.
    if (started_) Stop();
}

}  // namespace engine
