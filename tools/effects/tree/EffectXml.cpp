// Writing and reading the elements of effect nodes.

#include <cmath>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/text/NumberText.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/settings/Settings.h"
#include "tools/effects/tree/EffectorAction.h"
#include "tools/effects/tree/ItemFactory.h"

namespace Effector {
namespace {

// "time" of a node: its authored fire time relative to its parent's, with
// the reports of a time outside the parent's window (the value is written
// as it is).
void WriteTime(Attrs& attrs, const std::string& element, float fire, const EffectorAction* parent) {
    float time = fire;
    if (parent) {
        // With the parent authored at 1.0 and this node at 1.2, the file gets 0.2, and ParseXML
        // adds the parent's time back. The parent's recorded time is used, so the parent must have
        // recorded its own before its children are written.
        time = fire - parent->detail.originalFiretime;
        if (parent->detail.originalDuration < time)
            engine::Log::Error(element + " time > parent.Duration, " + engine::FloatText(time) + "," +
                               engine::FloatText(parent->detail.originalDuration));
    }
    if (time < 0.0f) engine::Log::Error(element + " time < 0, " + engine::FloatText(time));
    attrs.SetFloat("time", time);
}

// Walks with its own stack instead of recursion, so nesting depth costs no call stack here. It
// stops once the count passes the cap: the result is exact up to `cap`, and cap + 1 means "more
// than that".
int CountElements(const pugi::xml_node& root, int cap) {
    int n = 0;
    std::vector<pugi::xml_node> stack{root};
    while (!stack.empty() && n <= cap) {
        pugi::xml_node node = stack.back();
        stack.pop_back();
        ++n;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) stack.push_back(c);
    }
    return n;
}

// Makes the node, lets it read its own element, and only then goes on to the child elements,
// because a child adds its parent's fire time to its own relative one. Children are passed no
// group; their place follows from the parent.
engine::TimelineItem* Create(EffectorAction* parent, EffectorTrackGroup* group, pugi::xml_node element) {
    const std::string className = ClassNameOfElement(element.name(), element.attribute("objtype").value());
    const NodeKind* kind = FindNodeKind(className);
    if (!kind)
        throw EffectReadError(className + ": no such node kind (" + Attrs::QuotedMarkup(element) + ")");
    if (kind->isEvent) {
        if (!parent)
            throw EffectReadError(className + ": an event cannot be the top node (" + Attrs::QuotedMarkup(element) + ")");
        EffectorEvent* event = ItemFactory::CreateEvent(parent, *kind);
        // Child elements of an event are not visited, so they make no nodes, although
        // CountElements has counted them.
        event->ParseXML(element);
        return event;
    }
    EffectorAction* node = ItemFactory::CreateAction(parent, *kind, group);
    node->ParseXML(element);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) Create(node, nullptr, child);
    return node;
}

}  // namespace

pugi::xml_node EffectorAction::ToXML(pugi::xml_node into) {
    // Recorded before the children are written, since WriteTime subtracts this value from each
    // child's time. Tag nodes record theirs too, although they write no times.
    detail.originalFiretime = Firetime();
    detail.originalDuration = Duration();
    const NodeKind& kind = nodeKind();
    const std::string element = kind.element();
    pugi::xml_node e = into.append_child(element.c_str());
    Attrs attrs(e, "");
    if (!kind.isTag()) {
        WriteTime(attrs, element, detail.originalFiretime, parent.Get());
        attrs.SetFloat("duration", detail.originalDuration);
    }
    Marshal(attrs);
    for (EffectorEvent* child : EventChildren())
        child->ToXML(e);
    for (EffectorAction* child : ActionChildren())
        child->ToXML(e);
    return e;
}

pugi::xml_node EffectorEvent::ToXML(pugi::xml_node into) {
    // With the setting on, the fire time recorded earlier is written and the current one is not
    // taken over.
    if (!Settings::ActiveKartunEffect) detail.originalFiretime = Firetime();
    const std::string element = nodeKind().element();
    pugi::xml_node e = into.append_child(element.c_str());
    Attrs attrs(e, "");
    WriteTime(attrs, element, detail.originalFiretime, parent.Get());
    Marshal(attrs);
    return e;
}

void EffectorAction::ParseXML(pugi::xml_node element) {
    Attrs attrs(element, "");
    EffectorAction* p = parent.Get();
    // The base is the parent's fire time as its own ParseXML has just set it, so parents must be
    // read before their children. A top node counts from 0.
    const float parentFire = p ? p->Firetime() : 0.0f;
    float fire = parentFire;
    float duration = 0.2f;
    // A tag element carries no times, so it keeps the defaults above: its parent's fire time and
    // 0.2 s.
    if (!nodeKind().isTag()) {
        fire = attrs.GetFloat("time") + parentFire;
        duration = attrs.GetFloat("duration");
        // Two finite numbers can still add up to infinity, so the sum is checked and not only the
        // attribute.
        if (!std::isfinite(fire)) attrs.Fail("time", "puts the node beyond the timeline's range");
    }
    SetFiretime(fire);
    SetDuration(duration);
    detail.originalFiretime = fire;
    detail.originalDuration = duration;
    Unmarshal(attrs);
}

void EffectorEvent::ParseXML(pugi::xml_node element) {
    Attrs attrs(element, "");
    EffectorAction* p = parent.Get();
    // Only the authored time is set here: a parent authored at 1.0 and a "time" of 0.5 give 1.5.
    // The event's actual fire time comes with the later switch of the cutscene's times.
    detail.originalFiretime = attrs.GetFloat("time") + (p ? p->detail.originalFiretime : 0.0f);
    if (!std::isfinite(detail.originalFiretime)) attrs.Fail("time", "puts the node beyond the timeline's range");
    Unmarshal(attrs);
}

engine::TimelineItem* EffectorAction::CreateFromXML(EffectorAction* parent, EffectorTrackGroup* group,
                                                    pugi::xml_node element) {
    // Counted before the first node is made, so an oversized subtree leaves nothing behind. The
    // top element counts as well, and exactly kMaxNodes elements still pass.
    if (CountElements(element, EffectorTrackGroup::kMaxNodes) > EffectorTrackGroup::kMaxNodes)
        throw EffectReadError("an effect may hold at most " + std::to_string(EffectorTrackGroup::kMaxNodes) +
                              " nodes (" + Attrs::QuotedMarkup(element) + ")");
    return Create(parent, group, element);
}

}  // namespace Effector
