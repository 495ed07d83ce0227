/*
 * Finds a resource file under the configured folder and reads it whole into memory. Load gives
 * null when the path is refused, no file matches or the file cannot be opened. LoadAsync runs the
 * same Load from a one-shot poll hook, so with a world the disk is read at that later step and not
 * during the call.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/app/Application.h"
#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/io/SafePath.h"
#include "engine/scene/World.h"

namespace engine {

namespace fs = std::filesystem;

fs::path Resources::Folder() {
    std::string folder = GetSetting<"resources.folder">();
    if (folder.empty()) return fs::path(Application::dataPath) / "Resources";
    return folder;
}

std::shared_ptr<TextAsset> Resources::Load(std::string_view path) {
    if (!IsSafeRelativePath(path)) return nullptr;
    fs::path exact = JoinSafeRelativePath(Folder(), path);
    std::error_code ec;
    fs::path found;
    if (fs::is_regular_file(exact, ec)) {
        found = exact;
    } else {
        std::vector<fs::path> candidates;
        // The dot is part of the prefix: "res_tips" accepts "res_tips.txt" but not
        // "res_tips2.txt". A missing folder ends the loop through `ec` and leaves no candidates.
        std::string stem = exact.filename().string() + ".";
        for (auto it = fs::directory_iterator(exact.parent_path(), ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (name.size() > stem.size() && name.starts_with(stem) && it->is_regular_file())
                candidates.push_back(it->path());
        }
        if (candidates.empty()) return nullptr;
        // Directory order is unspecified, so the smallest path is taken to keep the choice stable:
        // "tips.json" comes before "tips.txt".
        found = *std::min_element(candidates.begin(), candidates.end());
    }
    std::ifstream in(found, std::ios::binary);
    if (!in) return nullptr;
    auto asset = std::make_shared<TextAsset>();
    asset->name = std::string(path);
    asset->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return asset;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path) {
    auto request = std::make_shared<ResourceRequest>();
    World* world = World::Current();
    if (!world) {
        request->asset = Load(path);
        request->isDone = true;
        return request;
    }
    // The hook outlives this call, so it owns a copy of the path. The shared slot gives it its own
    // id, which exists only after AddPollHook returns.
    auto id = std::make_shared<HookId>();
    *id = world->AddPollHook([request, p = std::string(path), id, world] {
        request->asset = Load(p);
        request->isDone = true;
        world->RemoveHook(*id);
    });
    return request;
}

}  // namespace engine
