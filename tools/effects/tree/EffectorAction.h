#pragma once
// The nodes of an effect: timed actions (EffectorAction, a fire time and a
// duration) and instant events (EffectorEvent, a fire time). They form a
// tree through parent links, the top node always a PlayEffectBuffTemplate,
// and sit each on a track of its own in the effect cutscene:
//
//   effecteditor_{id}_{name}   (engine::Cutscene)
//     runtimeGOContainer       (SelectWeapon; the attacker and preview objects)
//     <attacker template name> (EffectorTrackGroup; actor: the attacker)
//       "    anim"             (EffectorTrack; ordinal from the parent)
//         anim                 (the node, e.g. PlayAnim)
//
// The node kinds (PlayAnim, PlayTarget, PlayMissile ...) derive from these
// two classes; each is listed in the node table (NodeKind.h). A node's
// element in the effect file is written by ToXML and read by ParseXML, its
// own attributes by Marshal and Unmarshal through the attribute codec.
//
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/cutscene/TimelineObjects.h"
#include "tools/effects/tree/ActionDetail.h"
#include "tools/effects/tree/NodeKind.h"

namespace Effector {

class Attrs;
class EffectorEvent;
class EffectorTrackGroup;

class EffectorAction : public engine::ActorAction {
public:
    // Kinds written as "CreateObj" and kinds written as tag elements.
    static const std::vector<std::string> objList;
    static const std::vector<std::string> tagNodeList;

    engine::Ref<EffectorAction> parent;    // Parent node; none for the top node.
    ActionDetail detail;                   // Authored and activate times.
    std::int32_t cfgid = 0;                // Configuration id (not read here).
    std::int32_t lastChildTrackOrdinal = 0;  // Ordinal given to the latest child; 0 before the first.

    // ---- The sequencer's calls that every node shares
    void Stop(engine::GameObject* actor) override;  // nothing
    // Without an actor nothing; 0 < time <= duration: UpdateTime; else End.
    void SetTime(engine::GameObject* actor, float time, float deltaTime) override;
    void ReverseTrigger(engine::GameObject* actor) override;  // End
    void ReverseEnd(engine::GameObject* actor) override;      // Trigger

    // ---- The tree
    // Active actions and events of the node's cutscene whose parent is this
    // node, in hierarchy order. Nodes are made below their parent by
    // ItemFactory, which lists them with it (their tracks follow in the
    // group in the same order), so this looks at the node's own children
    // only, not at the whole cutscene.
    std::vector<EffectorAction*> ActionChildren() const;
    std::vector<EffectorEvent*> EventChildren() const;
    // Number of ancestors: 0 for the top node.
    int TreeDepth() const;
    // The ordinal for the next child's track: base (lastChildTrackOrdinal, or
    // the node's own track ordinal before the first child) plus 10000,
    // 1000, 100 or 10 at depth 0 to 3 and 1 deeper. Actions and events
    // below one node share the counter.
    std::int32_t NextChildOrdinal();
    // Records a new authored duration when it differs by more than 0.001 s
    // and switches the cutscene to hit-stop or authored times again.
    void SetOriginalDuration(float duration);
    EffectorTrackGroup* trackGroup() const;
    engine::Cutscene* cutsceneOf() const;

    // ---- What node kinds specify
    // The scene object the node's preview acts on:
    //   1. with a grandparent that lends its object to its grandchildren
    //      (a missile), that object, even when it is none;
    //   2. else, when a child action hides its parent's source (a target
    //      whose zone is not Self), none;
    //   3. else the object of the first actor, or none.
    virtual engine::GameObject* GetContextSource();
    // Rule 1 and rule 2 of GetContextSource, answered by the kinds they name.
    virtual bool LendsObjectToGrandchildren() const { return false; }
    virtual engine::GameObject* LentObject() const { return nullptr; }
    virtual bool HidesParentContext() const { return false; }

    // Appends the node's element with its subtree to `into`; records the
    // current times as authored first.
    virtual pugi::xml_node ToXML(pugi::xml_node into);
    // Reads the node's times and attributes from its element.
    virtual void ParseXML(pugi::xml_node element);
    virtual void Marshal(Attrs& attrs) = 0;
    virtual void Unmarshal(Attrs& attrs) = 0;
    // Checks the node's parameters for the editor side; true unless a kind says otherwise.
    virtual bool isParamValid(std::string& error);

    // Creates the node of an element and its subtree below `parent` (the
    // track group is used only without a parent). Raises EffectReadError
    // for an element that names no node kind, an event without a parent, or
    // a subtree of more than kMaxNodes elements, and AttrFormatError for a
    // required attribute; the nodes made so far stay.
    static engine::TimelineItem* CreateFromXML(EffectorAction* parent, EffectorTrackGroup* group,
                                               pugi::xml_node element);

    // The node's kind; raises std::logic_error for a class not in the node table.
    const NodeKind& nodeKind() const;
    // Its object name and class: "anim (Effector.PlayAnim)".
    std::string ToString() const;

private:
    friend class ItemFactory;
    std::vector<engine::Ref<EffectorAction>> childActions_;  // Actions made below this node, in order.
    std::vector<engine::Ref<EffectorEvent>> childEvents_;    // Events made below this node, in order.
};

class EffectorEvent : public engine::ActorEvent {
public:
    engine::Ref<EffectorAction> parent;  // Parent node; events always have one.
    ActionDetail detail;                 // Authored and activate fire times.

    // Number of ancestors: 1 directly below the top node.
    int TreeDepth() const;

    virtual pugi::xml_node ToXML(pugi::xml_node into);
    virtual void ParseXML(pugi::xml_node element);
    virtual void Marshal(Attrs& attrs) = 0;
    virtual void Unmarshal(Attrs& attrs) = 0;

    const NodeKind& nodeKind() const;
    std::string ToString() const;
};

}  // namespace Effector
