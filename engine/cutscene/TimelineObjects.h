#pragma once
// The scene-object form of a cutscene: instead of plain groups, tracks and
// clips, its pieces are components on child objects of the cutscene's
// object:
//
//   cutscene object (Cutscene)
//     track group object (TrackGroup, e.g. ActorTrackGroup with one actor)
//       track object (TimelineTrack with an ordinal, e.g. ActorItemTrack)
//         item object (TimelineItem: an ActorAction or an ActorEvent)
//
// The cutscene plays the active ones: groups in hierarchy order, the tracks
// of a group by ordinal (hierarchy order among equal ordinals), the items
// of a track in hierarchy order. Actions span [fire time, fire time +
// duration] and events sit at their fire time; both follow the boundary
// rule of engine/timeline/TimedSpan.h:
//
//   action: enter -> Trigger, update -> UpdateTime(time since the fire
//           time, delta), exit -> End, backward entry through the end ->
//           ReverseTrigger, backward exit through the start -> ReverseEnd;
//           a scrub (Cutscene::Scrub) calls SetTime(time since the fire
//           time, delta) on every action the move touched or crossed
//           instead; Pause and Resume reach the actions the playhead is in,
//           Stop reaches every action;
//   event:  crossing the fire time forwards -> Trigger, backwards -> Reverse.
//
// Actions and events are called once per actor of their group (an actor
// track group has at most one); a group without an actor calls nothing.
// The optimisation flags are kept for the editor only.

#include <cstddef>
#include <vector>

#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Cutscene;
class TimelineTrack;

class TrackGroup : public GameBehaviour {
public:
    TrackGroup() { ++live_; }
    TrackGroup(const TrackGroup& other) : GameBehaviour(other), optimizable(other.optimizable) { ++live_; }
    ~TrackGroup() override { --live_; }

    bool optimizable = true;  // Whether the editor may cache the group (recorded only).

    // Track groups that exist (main thread): while there are none, a
    // cutscene's moves skip looking for them.
    static std::size_t LiveCount() { return live_; }

    // The actors the group's items act on, in order.
    virtual std::vector<Transform*> Actors() const { return {}; }
    // The cutscene of the object above, or null.
    Cutscene* cutscene() const;

private:
    static inline std::size_t live_ = 0;  // Track groups made and not yet freed.
};

// A track group acting on one actor.
class ActorTrackGroup : public TrackGroup {
public:
    Transform* Actor() const { return actor_.Get(); }
    void SetActor(Transform* actor) { actor_ = actor; }
    std::vector<Transform*> Actors() const override;

private:
    Ref<Transform> actor_;  // The actor, weak.
};

class TimelineTrack : public GameBehaviour {
public:
    int ordinal = 0;          // Place among the group's tracks (lowest first).
    bool optimizable = true;  // Whether the editor may cache the track (recorded only).

    // The track group of the object above, or null.
    TrackGroup* trackGroup() const;
};

// A track of actor actions and events.
class ActorItemTrack : public TimelineTrack {};

class TimelineItem : public GameBehaviour {
public:
    float Firetime() const { return firetime_; }
    void SetFiretime(float seconds) { firetime_ = seconds; }

    // The track of the object above, or null.
    TimelineTrack* track() const;
    // The cutscene the item plays in, or null.
    Cutscene* cutscene() const;

private:
    float firetime_ = 0.0f;  // Seconds on the cutscene's timeline.
};

// An item with a duration.
class TimelineAction : public TimelineItem {
public:
    float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    float EndTime() const { return Firetime() + Duration(); }

private:
    float duration_ = 0.0f;  // Seconds.
};

class ActorAction : public TimelineAction {
public:
    virtual void Trigger(GameObject* actor) = 0;
    virtual void UpdateTime(GameObject* /*actor*/, float /*runningTime*/, float /*deltaTime*/) {}
    virtual void End(GameObject* actor) = 0;
    virtual void Stop(GameObject* /*actor*/) {}
    // A jump of the playhead: `time` since the fire time.
    virtual void SetTime(GameObject* /*actor*/, float /*time*/, float /*deltaTime*/) {}
    virtual void ReverseTrigger(GameObject* /*actor*/) {}
    virtual void ReverseEnd(GameObject* /*actor*/) {}
    virtual void Pause(GameObject* /*actor*/) {}
    virtual void Resume(GameObject* /*actor*/) {}

    // The actors of the item's track group.
    std::vector<Transform*> GetActors() const;
};

class ActorEvent : public TimelineItem {
public:
    virtual void Trigger(GameObject* actor) = 0;
    virtual void Reverse(GameObject* /*actor*/) {}

    // The actors of the item's track group.
    std::vector<Transform*> GetActors() const;
};

}  // namespace engine
