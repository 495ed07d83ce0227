/*
 * Lists the effect files by the id in their names and opens one on demand. LoadAll files a record
 * per name in a registry, a vector in insertion order plus a map from id to position. LoadXml
 * later replaces a record's id and name with those of the file's root element.
 */
#include "tools/effects/catalogue/DataEffect.h"

#include <filesystem>
#include <regex>

#include "boot/update/TextLines.h"
#include "core/files/FileUtils.h"
#include "engine/io/SafePath.h"
#include "engine/log/Log.h"
#include "engine/xml/Xml.h"
#include "tools/effects/settings/Settings.h"
#include "tools/effects/tree/EffectFileReader.h"

namespace Effector {

// The map stores the position the record is about to take, which stays right because records are
// appended and never removed singly.
bool DataEffect::Registry::Add(std::shared_ptr<DataEffect> effect) {
    if (!byId_.emplace(effect->effectId, ordered_.size()).second) return false;
    ordered_.push_back(std::move(effect));
    return true;
}

std::shared_ptr<DataEffect> DataEffect::Registry::Find(std::int32_t id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : ordered_[it->second];
}

void DataEffect::Registry::clear() {
    ordered_.clear();
    byId_.clear();
}

DataEffect::DataEffect(std::string path) : FileName(std::move(path)) {
    // The id and the name come from the file name: "{id}_{name}.xml".
    static const std::regex kFileName(R"(^([0-9]+)_(.*)\.xml$)");
    // A named string, because the match results point into it.
    const std::string file = std::filesystem::path(FileName).filename().string();
    std::smatch m;
    if (!std::regex_match(file, m, kFileName)) return;
    const std::optional<std::int32_t> id = boot::ParseInt32(m[1].str());
    if (!id)
        throw CatalogueError(FileName + ": the effect id " + engine::QuotedForMessage(m[1].str()) +
                             " is beyond the int32 range");
    effectId = *id;
    effectBuffTemplateName = m[2].str();
}

void DataEffect::LoadAll() {
    All.clear();
    const std::filesystem::path dir = Settings::Resolve(Settings::effectXmlDir);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        throw CatalogueError(dir.generic_string() + ": the effect directory does not exist");
    // Filled aside and moved into All at the end, so an exception on the way leaves All empty.
    // Names that do not match share id 0: the first is kept, later ones are reported as
    // duplicates.
    Registry loaded;
    for (const std::string& name : FileUtils::GetFileNameByDir(dir.string())) {
        auto effect = std::make_shared<DataEffect>((dir / name).generic_string());
        const std::int32_t id = effect->effectId;
        if (!loaded.Add(effect))
            engine::Log::Error("加载文件=" + effect->FileName + "，重复的EffectBuffTemplateID=" + std::to_string(id));
    }
    All = std::move(loaded);
}

// The record changes only after both reads succeed, so a failure keeps the former document, id and
// name. The key in All stays the file name's id.
pugi::xml_node DataEffect::LoadXml() {
    auto document = std::make_shared<pugi::xml_document>();
    engine::LoadXmlFile(*document, FileName);
    const EffectRoot root = ReadEffectRoot(*document, FileName);
    effectId = root.effectId;
    effectBuffTemplateName = root.templateName;
    document_ = std::move(document);
    return root.top;
}

}  // namespace Effector
