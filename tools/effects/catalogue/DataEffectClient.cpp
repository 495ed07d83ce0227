/*
 * Finds the client effect files on disk, parses each into a record and publishes the records in a
 * map keyed by model path. LoadAll lists and sorts the paths, and constructing a record parses its
 * file through LoadXml. GetChildCount and GetChild then walk the document the record holds,
 * without reading the file again.
 */
#include "tools/effects/catalogue/DataEffectClient.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/files/FileUtils.h"
#include "engine/log/Log.h"
#include "engine/text/Ascii.h"
#include "engine/xml/Xml.h"
#include "tools/effects/settings/Settings.h"

namespace Effector {
namespace {

// Every "*.xml" file below the folder, in ordinal order of the paths (the
// same duplicate wins on every machine); none when the folder is missing.
// Linked folders are not entered.
std::vector<std::string> ClientFiles(const std::filesystem::path& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return files;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && FileUtils::MatchesWildcard(it->path().filename().string(), "*.xml"))
            files.push_back(it->path().generic_string());
    // A failed step turns the iterator into the end iterator, so the loop stops as if it were
    // done. ec tells the two cases apart and keeps a partial list from being returned.
    if (ec) throw engine::XmlError(dir.generic_string() + ": cannot list the client effect files: " + ec.message());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

DataEffectClient::DataEffectClient(std::string path) : FileName(std::move(path)) { LoadXml(); }

pugi::xml_node DataEffectClient::LoadXml() {
    auto parsed = std::make_shared<pugi::xml_document>();
    engine::LoadXmlFile(*parsed, FileName);
    // Replaced only after a successful parse, so a reload that raises keeps the previous document.
    // Node handles do not own their document and go stale once its last owner lets go.
    document = std::move(parsed);
    const pugi::xml_node root = document->document_element();
    modelPath = root.attribute("modelPath").as_string("");
    const pugi::xml_node first = root.first_child();
    return first.type() == pugi::node_element ? first : pugi::xml_node();
}

int DataEffectClient::GetChildCount() const {
    if (!document) return 0;
    int count = 0;
    for (pugi::xml_node n = document->document_element().first_child(); n; n = n.next_sibling())
        ++count;
    return count;
}

pugi::xml_node DataEffectClient::GetChild(int index) const {
    if (!document || index < 0) return {};
    pugi::xml_node n = document->document_element().first_child();
    // Each call walks from the first child, so the cost grows with the index.
    for (int i = 0; n && i < index; ++i)
        n = n.next_sibling();
    return n.type() == pugi::node_element ? n : pugi::xml_node();
}

void DataEffectClient::LoadAll() {
    All.clear();
    const std::filesystem::path dir = Settings::Resolve(Settings::effectXmlDir) / "client";
    std::map<std::string, std::shared_ptr<DataEffectClient>> loaded;
    for (const std::string& path : ClientFiles(dir)) {
        auto record = std::make_shared<DataEffectClient>(path);
        // Sorted order decides the winner: with "Hero/A" in a.xml and "hero/a" in b.xml both keys
        // are "hero/a", so a.xml stays and b.xml is logged.
        if (!loaded.emplace(engine::AsciiLower(record->modelPath), record).second)
            engine::Log::Error("加载文件=" + record->FileName + "，重复的模型路径=" + record->modelPath);
    }
    All = std::move(loaded);
}

}  // namespace Effector
