#include "tools/effecttool/Catalogue.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "config/CSVProcessor.h"
#include "config/framework/Stream.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "tools/effects/catalogue/CreateEffectParam.h"
#include "tools/effects/catalogue/DataEffectBuffList.h"
#include "tools/effects/catalogue/DataEffectClient.h"
#include "tools/effects/settings/Settings.h"
#include "tools/effects/tree/EffectorAction.h"
#include "tools/effects/tree/EffectorTrackGroup.h"

namespace effecttool {
namespace {

// The pointer belongs to `text` and lasts only as long as that string, so pass a string that
// outlives the print call, not a temporary.
const char* OrDash(const std::string& text) { return text.empty() ? "-" : text.c_str(); }

// The nodes of the opened effect, or -1 with the reason logged.
long long OpenAndCount(const Effector::OneEffectBuff& entry) {
    // A failure is confined to its own entry: -1 makes the caller print "unreadable" and go on
    // with the next.
    try {
        Effector::EffectorTrackGroup* group = Effector::EffectorTrackGroup::CreateEffect(entry);
        if (!group) return -1;
        // Actions and events are separate classes and need a search each; tracks and the group
        // itself are not counted.
        return static_cast<long long>(group->gameObject()->GetComponentsInChildren<Effector::EffectorAction>(false).size() +
                                      group->gameObject()->GetComponentsInChildren<Effector::EffectorEvent>(false).size());
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return -1;
    }
}

}  // namespace

bool PrintCatalogue(std::FILE* out) {
    using Effector::DataEffectBuffList;
    const std::string pack = Effector::Settings::Resolve(Effector::Settings::effectEditorDir + "/effectorcfg").generic_string();
    engine::Log::Info("loading the table pack " + pack);
    // The error lists are static and may hold problems from before, so only the growth is
    // reported: 3 before and 5 after logs 2.
    const std::size_t problems = EffectorCfg::CSVProcessor::Errors.Errors.size() + EffectorCfg::CSVProcessor::Errors.Warns.size();
    try {
        DataEffectBuffList::LoadAll();
    } catch (const Config::StreamError& e) {
        // The stream names a segment at most: say which pack it was (an
        // empty pack folder gives no segment at all).
        throw std::runtime_error(pack + ": " + e.what());
    }
    if (const std::size_t added = EffectorCfg::CSVProcessor::Errors.Errors.size() +
                                  EffectorCfg::CSVProcessor::Errors.Warns.size() - problems)
        engine::Log::Warning(pack + ": " + std::to_string(added) + " load problems (cfgtool dump lists them)");
    Effector::DataEffectClient::LoadAll();

    // The catalogue's entries carry no model path headless: one stand-in
    // model serves them all.
    engine::World world;
    engine::GameObject* model = world.CreateGameObject("model");
    model->SetActive(false);
    Effector::ModelGenInfo standIn(nullptr, nullptr, true);
    standIn.go = model;
    // Replaces a model already cached under this key, so the entry refers to the object in this
    // function's world.
    DataEffectBuffList::ModelCache.insert_or_assign("", standIn);

    engine::Log::Info("opening " + std::to_string(DataEffectBuffList::All.size()) + " effects");
    bool allOpen = true;
    std::fprintf(out, "# effect\tanimation directory\tavatar path\tnodes\n");
    for (const Effector::OneEffectBuff& entry : DataEffectBuffList::All) {
        const long long nodes = OpenAndCount(entry);
        // The entry has been opened by now, so one failure changes the result but does not stop
        // later entries from being opened and printed.
        allOpen = allOpen && nodes >= 0;
        const std::string shown = nodes >= 0 ? std::to_string(nodes) : "unreadable";
        std::fprintf(out, "%s\t%s\t%s\t%s\n", entry.ShowName().c_str(), OrDash(entry.defAnimDir),
                     OrDash(entry.defAvatarPath), shown.c_str());
    }
    DataEffectBuffList::ClearModelCache();

    std::fprintf(out, "# client effects: model path\tfile\telements\n");
    for (const auto& [key, client] : Effector::DataEffectClient::All) {
        int elements = 0;
        // Empty child slots are skipped, so the number can be lower than GetChildCount().
        for (int i = 0; i < client->GetChildCount(); ++i)
            elements += client->GetChild(i) ? 1 : 0;
        std::fprintf(out, "%s\t%s\t%d\n", OrDash(key), client->FileName.c_str(), elements);
    }
    // Only the effects opened above decide this; the client list has no influence.
    return allOpen;
}

bool NewEffect(std::int32_t id, const std::string& name, std::FILE* out) {
    // A new effect never replaces one: no file of the same id may be there.
    const std::filesystem::path dir = Effector::Settings::Resolve(Effector::Settings::effectXmlDir);
    std::error_code ec;
    // With the error code a directory that does not exist is no failure: there is simply no file
    // to clash with.
    if (std::filesystem::is_directory(dir, ec))
        for (const auto& file : std::filesystem::directory_iterator(dir, ec)) {
            const std::string fileName = file.path().filename().string();
            if (!file.is_regular_file(ec) || !fileName.ends_with(".xml")) continue;
            try {
                // Only the id is compared, so with 7_seven.xml present the id 7 is refused
                // whatever the new name is.
                if (Effector::DataEffect(file.path().generic_string()).effectId != id) continue;
            } catch (const Effector::CatalogueError&) {
                continue;  // An id out of range is not this one.
            }
            engine::Log::Error(file.path().generic_string() + ": holds the effect " + std::to_string(id) +
                               " already; the new effect is not saved");
            return false;
        }

    engine::World world;
    // The attacker only carries the effect; any object stands in for it.
    engine::GameObject* attacker = world.CreateGameObject("attacker");
    attacker->SetActive(false);
    Effector::CreateEffectParam param;
    param.effectBuffTemplateId = id;
    param.effectBuffTemplateName = name;
    param.attackerTemplate = attacker;
    Effector::EffectorTrackGroup* group = Effector::EffectorTrackGroup::CreateNewEffect(param);
    // The path is printed after a successful save only, so a line on `out` means the effect was
    // written.
    if (!group->SaveEffect()) return false;
    std::fprintf(out, "%s\n", group->EffectFilePath().c_str());
    return true;
}

}  // namespace effecttool
