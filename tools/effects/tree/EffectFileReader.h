#pragma once
// Opening an effect file as a new effect cutscene: the root "EffectBuff"
// gives the effect id (required) and the template name, its first element
// child is the top node, whose tree is read below a new empty effect (the
// attacker made from `attackerTemplate`); then the cutscene switches to
// hit-stop or authored times, which also gives every event its fire time.
//
// Raises engine::XmlError for a file that cannot be read or parsed,
// EffectReadError for a document that is no effect or a tree that cannot be
// read, AttrFormatError for a required attribute; the nodes made so far stay.

#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "tools/effects/tree/EffectorTrackGroup.h"

namespace Effector {

// The root "EffectBuff" of an effect document: the effect id (required),
// the template name ("" when absent) and the top element (the root's first
// element child; none when the root has no element child).
struct EffectRoot {
    std::int32_t effectId = 0;
    std::string templateName;
    pugi::xml_node top;
};
// Raises EffectReadError for a document whose root is no "EffectBuff",
// AttrFormatError for a missing or bad "effectId"; `name` names the source.
EffectRoot ReadEffectRoot(const pugi::xml_document& document, const std::string& name);
// Reads the tree of the top element below the group's new top node, then
// switches the cutscene to hit-stop or authored times. Raises
// EffectReadError without a top element, and what the nodes raise, with
// `name` in front.
void ReadEffectTree(EffectorTrackGroup* group, pugi::xml_node top, const std::string& name);

EffectorTrackGroup* ReadEffectDocument(const pugi::xml_document& document, const std::string& name,
                                       const engine::GameObject* attackerTemplate);
EffectorTrackGroup* ReadEffectText(std::string_view text, const std::string& name,
                                   const engine::GameObject* attackerTemplate);
EffectorTrackGroup* ReadEffectFile(const std::string& path, const engine::GameObject* attackerTemplate);

}  // namespace Effector
