/*
 * Builds the one-line labels of characters and their effects and matches keywords against them. An
 * effect looks up its record once, on construction, so the catalogues must be loaded first. A
 * character matches by its own texts or through one of its effects.
 */
#include "tools/effects/catalogue/CharInfo.h"

#include "tools/effects/catalogue/DataEffectClient.h"

namespace Effector {

OneEffect::OneEffect(std::int32_t id, std::int32_t buffid, std::int32_t effectbufftemplateid)
    : id(id), buffid(buffid), effectbufftemplateid(effectbufftemplateid), effect(DataEffect::All.Find(effectbufftemplateid)) {}

std::string OneEffect::ShowName() const {
    std::string name = std::to_string(id);
    if (effect)
        name += "_" + std::to_string(buffid) + "_" + std::to_string(effect->effectId) + "_" + effect->effectBuffTemplateName;
    return name;
}

// ShowName is virtual, so a client effect is matched by its element name; an empty keyword
// matches.
bool OneEffect::Hit(std::string_view keyword) const { return ShowName().find(keyword) != std::string::npos; }

OneEffectClient::OneEffectClient(std::int32_t index, std::string modelPath)
    : OneEffect(index, -1, -1), index(index), modulePath(std::move(modelPath)) {
    // Searches with modulePath because modelPath has already been moved from.
    const auto it = DataEffectClient::All.find(modulePath);
    if (it != DataEffectClient::All.end()) effectClient = it->second;
}

std::string OneEffectClient::ShowName() const {
    const pugi::xml_node child = effectClient ? effectClient->GetChild(index) : pugi::xml_node();
    if (!child) return std::to_string(index);
    return std::string("  ") + child.name();
}

std::string CharInfo::ShowName() const {
    return std::to_string(modelId) + "_" + modelName + "_" + modelTemplate;
}

bool CharInfo::Hit(std::string_view keyword) const {
    if (ShowName().find(keyword) != std::string::npos || modelTemplate.find(keyword) != std::string::npos) return true;
    for (const auto& effect : effects)
        if (effect && effect->Hit(keyword)) return true;
    return false;
}

}  // namespace Effector
