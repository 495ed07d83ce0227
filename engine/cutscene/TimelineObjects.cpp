/*
 * Finds the relatives of a cutscene piece by walking up the object hierarchy one parent at a time.
 * Nothing is cached, so putting an object under another parent changes the next lookup, and a
 * missing link at any level ends in null or an empty actor list.
 */
#include "engine/cutscene/TimelineObjects.h"

#include "engine/cutscene/Cutscene.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// The component of type T on the parent of `c`'s object, or null.
template <class T>
T* OnParent(const Component& c) {
    Transform* parent = c.transform()->parent();
    return parent ? parent->gameObject()->GetComponent<T>() : nullptr;
}

std::vector<Transform*> ActorsOf(const TimelineItem& item) {
    TimelineTrack* track = item.track();
    TrackGroup* group = track ? track->trackGroup() : nullptr;
    return group ? group->Actors() : std::vector<Transform*>{};
}

}  // namespace

Cutscene* TrackGroup::cutscene() const { return OnParent<Cutscene>(*this); }

// An actor that is unset or already destroyed gives an empty list, not a list holding null.
std::vector<Transform*> ActorTrackGroup::Actors() const {
    if (Transform* a = actor_.Get()) return {a};
    return {};
}

TrackGroup* TimelineTrack::trackGroup() const { return OnParent<TrackGroup>(*this); }

TimelineTrack* TimelineItem::track() const { return OnParent<TimelineTrack>(*this); }

Cutscene* TimelineItem::cutscene() const {
    TimelineTrack* t = track();
    TrackGroup* g = t ? t->trackGroup() : nullptr;
    return g ? g->cutscene() : nullptr;
}

std::vector<Transform*> ActorAction::GetActors() const { return ActorsOf(*this); }

std::vector<Transform*> ActorEvent::GetActors() const { return ActorsOf(*this); }

}  // namespace engine
