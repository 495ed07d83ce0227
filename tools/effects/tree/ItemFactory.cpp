/*
 * Builds the chain of objects an effect node lives on: cutscene, track group, track, node, each a
 * child object of the one before. CreateAction and CreateEvent take the whole path: check the
 * kind, find the group, make a track, put the node on it, link it to its parent and set its times.
 * createTrack, createAction and createEvent make one object with default values and leave the
 * ordinal and the parent link to their caller.
 */
#include "tools/effects/tree/ItemFactory.h"

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace Effector {
namespace {

engine::GameObject* ChildObject(engine::Component& parent, const std::string& name) {
    engine::GameObject* go = parent.gameObject()->world()->CreateGameObject(name);
    go->transform()->SetParent(parent.transform(), false);
    return go;
}

// The track name of a node below `parent`: four blanks per node on the chain.
std::string TrackName(const EffectorAction* parent, const NodeKind& kind) {
    std::string name;
    // Counts the parent itself too: below a top node the loop runs once, below a child of the top
    // node twice, giving eight blanks.
    for (const EffectorAction* p = parent; p; p = p->parent.Get())
        name += "    ";
    return name + kind.lowerKind();
}

// Raises instead of returning null, so callers use the group without a test of their own.
EffectorTrackGroup* GroupOf(EffectorAction& parent) {
    EffectorTrackGroup* group = parent.trackGroup();
    if (!group) throw EffectReadError(parent.ToString() + " is on no effect track group");
    return group;
}

}  // namespace

EffectorTrackGroup* ItemFactory::CreateTrackGroup(engine::Cutscene* cutscene, const std::string& name) {
    auto* group = ChildObject(*cutscene, name)->AddComponent<EffectorTrackGroup>();
    group->optimizable = false;
    return group;
}

EffectorTrack* ItemFactory::createTrack(EffectorTrackGroup* group, const std::string& name) {
    auto* track = ChildObject(*group, name)->AddComponent<EffectorTrack>();
    track->optimizable = false;
    return track;
}

EffectorAction* ItemFactory::createAction(EffectorTrack* track, const NodeKind& kind, const std::string& name) {
    if (kind.isEvent) return nullptr;
    // The cast relies on isEvent agreeing with the class that `add` makes; MakeNodeKind derives
    // both from the same type.
    auto* action = static_cast<EffectorAction*>(kind.add(*ChildObject(*track, name)));
    action->SetFiretime(0.0f);
    action->SetDuration(0.2f);
    // The authored times must match the timeline ones, because PauseHelper::Deactivate writes them
    // back over the timeline.
    action->detail.originalFiretime = 0.0f;
    action->detail.originalDuration = 0.2f;
    return action;
}

EffectorEvent* ItemFactory::createEvent(EffectorTrack* track, const NodeKind& kind, const std::string& name) {
    if (!kind.isEvent) return nullptr;
    auto* event = static_cast<EffectorEvent*>(kind.add(*ChildObject(*track, name)));
    event->SetFiretime(0.0f);
    event->detail.originalFiretime = 0.0f;
    return event;
}

EffectorAction* ItemFactory::CreateAction(EffectorAction* parent, const NodeKind& kind, EffectorTrackGroup* group) {
    if (kind.isEvent)
        throw EffectReadError("Effector." + std::string(kind.className) + " is an event, not an action");
    // These stand for a top node; a parent replaces ordinal, fire time and group.
    std::int32_t ordinal = 1;
    float fire = 0.0f;
    if (parent) {
        group = GroupOf(*parent);
        ordinal = parent->NextChildOrdinal();
        fire = parent->Firetime();
    } else if (!group) {
        throw EffectReadError("a top node needs a track group");
    }
    EffectorTrack* track = createTrack(group, TrackName(parent, kind));
    track->ordinal = ordinal;
    EffectorAction* node = createAction(track, kind, kind.lowerKind());
    // Linked both ways. TrackName counts the upward links, so without this one the tracks of the
    // node's children would be indented too little.
    node->parent = parent;
    if (parent) parent->childActions_.emplace_back(node);
    node->SetFiretime(fire);
    // createAction left this at 0; unless it follows the fire time, Deactivate would move the node
    // back to 0.
    node->detail.originalFiretime = fire;
    return node;
}

// All refusals come before the first object is made, so a failed call leaves no empty track
// behind.
EffectorEvent* ItemFactory::CreateEvent(EffectorAction* parent, const NodeKind& kind) {
    if (!parent) throw EffectReadError("Effector." + std::string(kind.className) + ": an event needs a parent");
    if (!kind.isEvent)
        throw EffectReadError("Effector." + std::string(kind.className) + " is an action, not an event");
    EffectorTrackGroup* group = GroupOf(*parent);
    EffectorTrack* track = createTrack(group, TrackName(parent, kind));
    track->ordinal = parent->NextChildOrdinal();
    EffectorEvent* event = createEvent(track, kind, kind.lowerKind());
    event->parent = parent;
    parent->childEvents_.emplace_back(event);
    event->SetFiretime(parent->Firetime());
    event->detail.originalFiretime = parent->Firetime();
    return event;
}

}  // namespace Effector
