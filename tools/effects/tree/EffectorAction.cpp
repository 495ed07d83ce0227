/*
 * Gives effect nodes their shared behaviour: answering the sequencer, finding their way in the
 * tree, numbering child tracks and naming their kind. The tree is held twice, as the parent link
 * of a node and as the child lists of its parent, and a child counts only while both agree. Depth
 * is never stored but counted along the parent links, and it decides the spacing of track
 * ordinals. A changed authored duration goes to PauseHelper, which sets the times of the whole
 * cutscene again.
 */
#include "tools/effects/tree/EffectorAction.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/cutscene/Cutscene.h"
#include "engine/scene/Transform.h"
#include "tools/effects/settings/Settings.h"
#include "tools/effects/tree/EffectorTrackGroup.h"
#include "tools/effects/tree/PauseHelper.h"

namespace Effector {

const std::vector<std::string> EffectorAction::objList = {"Sfx", "SfxBind", "Missile"};
const std::vector<std::string> EffectorAction::tagNodeList = {"Target", "Modifier"};

// ---- the sequencer's calls

void EffectorAction::Stop(engine::GameObject*) {}

void EffectorAction::SetTime(engine::GameObject* actor, float time, float deltaTime) {
    if (!actor) return;
    // The start is excluded and the end included: with a duration of 2, a time of 2 still updates,
    // while 0 and 2.01 end the node.
    if (time > 0.0f && time <= Duration())
        UpdateTime(actor, time, deltaTime);
    else
        End(actor);
}

void EffectorAction::ReverseTrigger(engine::GameObject* actor) { End(actor); }

void EffectorAction::ReverseEnd(engine::GameObject* actor) { Trigger(actor); }

// ---- the tree

engine::Cutscene* EffectorAction::cutsceneOf() const { return cutscene(); }

EffectorTrackGroup* EffectorAction::trackGroup() const {
    engine::TimelineTrack* t = track();
    return t ? dynamic_cast<EffectorTrackGroup*>(t->trackGroup()) : nullptr;
}

namespace {
// The listed children that still exist, are active and have this parent.
template <class T>
std::vector<T*> Present(const EffectorAction& node, const std::vector<engine::Ref<T>>& listed) {
    std::vector<T*> out;
    // A listed reference can outlive its object or point to a node that has since moved to another
    // parent. Such entries are skipped here, not removed, so the list keeps its order.
    for (const engine::Ref<T>& ref : listed)
        if (T* child = ref.Get(); child && child->gameObject()->activeInHierarchy() && child->parent.Get() == &node)
            out.push_back(child);
    return out;
}
}  // namespace

std::vector<EffectorAction*> EffectorAction::ActionChildren() const { return Present(*this, childActions_); }

std::vector<EffectorEvent*> EffectorAction::EventChildren() const { return Present(*this, childEvents_); }

namespace {
// Nodes on the parent chain starting at `p`.
int ChainLength(const EffectorAction* p) {
    int n = 0;
    for (; p; p = p->parent.Get())
        ++n;
    return n;
}
}  // namespace

int EffectorAction::TreeDepth() const { return ChainLength(parent.Get()); }

// Spaces the tracks so that a subtree's numbers fall between those of its parent's children. With
// the top track at 0, its children get 10000, 20000 and so on, and the children of the first get
// 11000, 12000. Each call uses up a number, so call it once per new child.
std::int32_t EffectorAction::NextChildOrdinal() {
    static constexpr std::int64_t kSteps[] = {10000, 1000, 100, 10};
    const int depth = TreeDepth();
    const std::int64_t step = depth < 4 ? kSteps[depth] : 1;
    std::int64_t base = lastChildTrackOrdinal;
    // Zero means that no child has been numbered yet, so counting starts from the node's own
    // track, or from 0 without a track.
    if (base == 0) {
        engine::TimelineTrack* t = track();
        base = t ? t->ordinal : 0;
    }
    // Saturates rather than wrapping for a node with an absurd number of children.
    lastChildTrackOrdinal = static_cast<std::int32_t>(std::min<std::int64_t>(base + step, INT32_MAX));
    return lastChildTrackOrdinal;
}

void EffectorAction::SetOriginalDuration(float duration) {
    const float diff = std::fabs(detail.originalDuration - duration);
    // Written as a negated comparison so that a NaN difference also returns here and is never
    // recorded.
    if (!(static_cast<double>(diff) > static_cast<double>(PauseHelper::PRECISION))) return;
    // Must be stored before the switch below, which works on the authored times.
    detail.originalDuration = duration;
    PauseHelper::SetActive(cutscene(), Settings::ActiveKartunEffect);
}

engine::GameObject* EffectorAction::GetContextSource() {
    EffectorAction* p = parent.Get();
    EffectorAction* grand = p ? p->parent.Get() : nullptr;
    // Returned even when it is null: a lending grandparent without an object must not fall through
    // to the actors.
    if (grand && grand->LendsObjectToGrandchildren()) return grand->LentObject();
    for (EffectorAction* child : ActionChildren())
        if (child->HidesParentContext()) return nullptr;
    const std::vector<engine::Transform*> actors = GetActors();
    return actors.empty() ? nullptr : actors.front()->gameObject();
}

bool EffectorAction::isParamValid(std::string&) { return true; }

// ---- kinds and texts

namespace {
// A node class without a table entry is a programming error, not bad input, hence logic_error and
// not EffectReadError.
const NodeKind& KindOrThrow(const engine::Component& node) {
    const NodeKind* kind = NodeKindOf(node);
    if (!kind) throw std::logic_error(std::string("the node class of '") + node.name() + "' is missing from the node table");
    return *kind;
}

std::string TextForm(const engine::Component& node) {
    return node.name() + " (Effector." + std::string(KindOrThrow(node).className) + ")";
}
}  // namespace

const NodeKind& EffectorAction::nodeKind() const { return KindOrThrow(*this); }

std::string EffectorAction::ToString() const { return TextForm(*this); }

int EffectorEvent::TreeDepth() const { return ChainLength(parent.Get()); }

const NodeKind& EffectorEvent::nodeKind() const { return KindOrThrow(*this); }

std::string EffectorEvent::ToString() const { return TextForm(*this); }

}  // namespace Effector
