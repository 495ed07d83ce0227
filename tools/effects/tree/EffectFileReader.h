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

#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "tools/effects/tree/EffectorTrackGroup.h"

namespace Effector {

EffectorTrackGroup* ReadEffectDocument(const pugi::xml_document& document, const std::string& name,
                                       const engine::GameObject* attackerTemplate);
EffectorTrackGroup* ReadEffectText(std::string_view text, const std::string& name,
                                   const engine::GameObject* attackerTemplate);
EffectorTrackGroup* ReadEffectFile(const std::string& path, const engine::GameObject* attackerTemplate);

}  // namespace Effector
