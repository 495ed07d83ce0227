/*
 * Turns an effect document into a node tree under a new track group. The text and file entry
 * points parse into a local document and hand it to ReadEffectDocument, which reads the root's
 * attributes, makes the skeleton and then lets ReadEffectTree build the nodes. Failures detected
 * here are thrown as exceptions whose message starts with the given name. The pugixml nodes passed
 * along are handles into the document, so it has to outlive the reading.
 */
#include "tools/effects/tree/EffectFileReader.h"

#include "engine/xml/Xml.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/settings/Settings.h"
#include "tools/effects/tree/ItemFactory.h"
#include "tools/effects/tree/PauseHelper.h"

namespace Effector {

EffectRoot ReadEffectRoot(const pugi::xml_document& document, const std::string& name) {
    const pugi::xml_node root = document.document_element();
    // An empty document gives a null node with an empty name, which fails this test too and is
    // reported as "missing".
    if (std::string_view(root.name()) != "EffectBuff")
        throw EffectReadError(name + ": not an effect file (the root element is " +
                              (root ? "<" + std::string(root.name()) + ">" : std::string("missing")) + ")");
    Attrs attrs(root, name);
    EffectRoot out;
    out.effectId = attrs.GetInt("effectId");
    out.templateName = attrs.GetStrDef("effectBuffTemplateName", "");
    // Comments and text before the first child element are skipped; `top` stays null when there is
    // no element, which callers have to check.
    out.top = root.first_child();
    while (out.top && out.top.type() != pugi::node_element)
        out.top = out.top.next_sibling();
    return out;
}

void ReadEffectTree(EffectorTrackGroup* group, pugi::xml_node top, const std::string& name) {
    if (!top) throw EffectReadError(name + ": the effect has no top node");
    // The nodes' reports name their element; the file is named here.
    try {
        EffectorAction::CreateFromXML(nullptr, group, top);
    } catch (const AttrFormatError& e) {
        // Built anew so that the message gains the file name while the attribute is carried over.
        throw AttrFormatError(name + ": " + e.what(), e.attribute());
    } catch (const EffectReadError& e) {
        throw EffectReadError(name + ": " + e.what());
    }
    // Comes after the whole tree is built, so the switch between authored and hit-stop times finds
    // all of its nodes.
    PauseHelper::SetActive(group->cutscene(), Settings::ActiveKartunEffect);
}

EffectorTrackGroup* ReadEffectDocument(const pugi::xml_document& document, const std::string& name,
                                       const engine::GameObject* attackerTemplate) {
    const EffectRoot root = ReadEffectRoot(document, name);
    // Checked before makeSkeleton, so an effect without a top node leaves no skeleton behind.
    if (!root.top) throw EffectReadError(name + ": the effect has no top node");
    EffectorTrackGroup* group = EffectorTrackGroup::makeSkeleton(root.effectId, root.templateName, attackerTemplate);
    ReadEffectTree(group, root.top, name);
    return group;
}

EffectorTrackGroup* ReadEffectText(std::string_view text, const std::string& name,
                                   const engine::GameObject* attackerTemplate) {
    pugi::xml_document document;
    engine::ParseXml(document, text, name);
    return ReadEffectDocument(document, name, attackerTemplate);
}

EffectorTrackGroup* ReadEffectFile(const std::string& path, const engine::GameObject* attackerTemplate) {
    pugi::xml_document document;
    engine::LoadXmlFile(document, path);
    return ReadEffectDocument(document, path, attackerTemplate);
}

}  // namespace Effector
