// Any bytes as an effect file: the reader builds an effect or raises one of
// its errors; the sequencer plays and scrubs what it built; and the tree it
// built writes an effect file that reads again.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include <pugixml.hpp>

#include "engine/cutscene/Cutscene.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/xml/Xml.h"
#include "fuzz/FuzzInput.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/tree/EffectFileReader.h"
#include "tools/effects/tree/EffectorAction.h"
#include "tools/effects/tree/ItemFactory.h"

namespace {

// The effect's tree as the save writes it, in a document of its own.
std::string Written(Effector::EffectorTrackGroup& group) {
    Effector::EffectorAction* top = nullptr;
    for (Effector::EffectorAction* a : group.gameObject()->GetComponentsInChildren<Effector::EffectorAction>())
        if (!a->parent) top = top ? top : a;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("EffectBuff");
    root.append_attribute("effectId") = group.effectId;
    root.append_attribute("effectBuffTemplateName") = group.effectBuffTemplateName.c_str();
    if (top) top->ToXML(root);
    return engine::XmlText(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetStderr(false);  // reports of bad values are expected here
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::World world;
    engine::GameObject* attacker = world.CreateGameObject("attacker");
    Effector::EffectorTrackGroup* group = nullptr;
    try {
        group = Effector::ReadEffectText(text, "fuzz.xml", attacker);
    } catch (const engine::XmlError&) {
        return 0;
    } catch (const Effector::EffectReadError&) {
        return 0;
    } catch (const Effector::AttrFormatError&) {
        return 0;
    }
    engine::Cutscene* cutscene = group->cutscene();
    fuzz::Require(cutscene != nullptr);
    cutscene->duration = 5.0f;
    cutscene->Sample(0.05);
    cutscene->Sample(5.0);
    cutscene->Scrub(0.0);
    cutscene->Stop();

    const std::string saved = Written(*group);
    try {
        Effector::ReadEffectText(saved, "saved.xml", attacker);
    } catch (const std::exception&) {
        fuzz::Require(false);  // what the tool writes must read again
    }
    return 0;
}
