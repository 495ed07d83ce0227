/*
 * Translates between node classes, kinds and file elements, with the table from NodeKinds() behind
 * the lookups. ClassNameOfElement builds a full name in the form FindNodeKind expects, while
 * NodeKindOf starts from a C++ type or a live node.
 */
#include "tools/effects/tree/NodeKind.h"

#include "engine/text/Ascii.h"

namespace Effector {
namespace {
constexpr std::string_view kObjectKinds[] = {"Sfx", "SfxBind", "Missile"};
constexpr std::string_view kTagKinds[] = {"Target", "Modifier"};
}  // namespace

std::string NodeKind::lowerKind() const { return engine::AsciiLower(kind()); }

bool NodeKind::isObject() const {
    for (std::string_view k : kObjectKinds)
        if (kind() == k) return true;
    return false;
}

bool NodeKind::isTag() const {
    for (std::string_view k : kTagKinds)
        if (kind() == k) return true;
    return false;
}

// Three kinds share "CreateObj", so the element alone does not lead back to the class; "objtype"
// has to tell them apart.
std::string NodeKind::element() const { return isObject() ? "CreateObj" : std::string(kind()); }

const NodeKind* FindNodeKind(std::string_view fullClassName) {
    constexpr std::string_view prefix = "Effector.";
    // A bare "PlayAnim" finds nothing.
    if (!fullClassName.starts_with(prefix)) return nullptr;
    const std::string_view name = fullClassName.substr(prefix.size());
    for (const NodeKind& k : NodeKinds())
        if (k.className == name) return &k;
    return nullptr;
}

const NodeKind* NodeKindOf(std::type_index type) {
    for (const NodeKind& k : NodeKinds())
        if (k.type == type) return &k;
    return nullptr;
}

// Matches the node's exact runtime class; a subclass that is not listed is not found as its base.
const NodeKind* NodeKindOf(const engine::Component& node) { return NodeKindOf(std::type_index(typeid(node))); }

std::string ClassNameOfElement(std::string_view element, std::string_view objtype) {
    if (element == "CreateObj") {
        if (objtype == "sfx") return "Effector.PlaySfx";
        if (objtype == "sfxbind") return "Effector.PlaySfxBind";
        // The tests are exact, so "Sfx" with a capital also ends here.
        return "Effector.PlayMissile";
    }
    return "Effector.Play" + std::string(element);
}

}  // namespace Effector
