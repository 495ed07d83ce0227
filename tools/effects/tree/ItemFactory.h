#pragma once
// Making the pieces of an effect cutscene. Nodes are made by kind (an entry
// of the node table) or by class as a type argument.
//
// A node gets a track of its own below its parent's track group: the track
// is named four blanks per node on the parent chain followed by the kind in
// lower case ("    anim" below the top node), its ordinal comes from the
// parent (EffectorAction::NextChildOrdinal; 1 for the top node), and the
// node object below it is named the lower-case kind. A new node fires at its
// parent's fire time (0 for the top node); a new action lasts 0.2 s.

#include <stdexcept>
#include <string>

#include "engine/cutscene/Cutscene.h"
#include "tools/effects/tree/EffectorAction.h"
#include "tools/effects/tree/EffectorTrackGroup.h"
#include "tools/effects/tree/NodeKind.h"

namespace Effector {

// An effect file or node tree that cannot be read.
class EffectReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ItemFactory {
public:
    // A new action of the kind; with a parent, on the parent's track group
    // (`group` is ignored), else on `group` as a top node. Raises
    // EffectReadError for an event kind or when there is no group.
    static EffectorAction* CreateAction(EffectorAction* parent, const NodeKind& kind, EffectorTrackGroup* group);
    // A new event of the kind below `parent`; raises EffectReadError without
    // a parent or for an action kind.
    static EffectorEvent* CreateEvent(EffectorAction* parent, const NodeKind& kind);
    template <class T>
    static T* CreateAction(EffectorAction* parent, EffectorTrackGroup* group) {
        return static_cast<T*>(CreateAction(parent, KindOf<T>(), group));
    }
    template <class T>
    static T* CreateEvent(EffectorAction* parent) {
        return static_cast<T*>(CreateEvent(parent, KindOf<T>()));
    }

    // A new object under the cutscene's object with an EffectorTrackGroup, optimisation off.
    static EffectorTrackGroup* CreateTrackGroup(engine::Cutscene* cutscene, const std::string& name);
    // A new object under the track group with an EffectorTrack, optimisation off.
    static EffectorTrack* createTrack(EffectorTrackGroup* group, const std::string& name);
    // A new object under the track with a node of the kind: fire time 0,
    // duration 0.2, authored times the same. None for an event kind.
    static EffectorAction* createAction(EffectorTrack* track, const NodeKind& kind, const std::string& name);
    // The same for an event (fire time 0); none for an action kind.
    static EffectorEvent* createEvent(EffectorTrack* track, const NodeKind& kind, const std::string& name);
    // Names shown to the user: unchanged.
    static std::string i18n(const std::string& name) { return name; }

    // The table entry of class T; raises std::logic_error when T is not listed.
    template <class T>
    static const NodeKind& KindOf() {
        const NodeKind* kind = NodeKindOf(std::type_index(typeid(T)));
        if (!kind) throw std::logic_error("a node class is missing from the node table");
        return *kind;
    }
};

}  // namespace Effector
