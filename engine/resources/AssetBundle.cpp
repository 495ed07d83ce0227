/*
 * Works from two process-wide tables: the described contents of bundle files, keyed by normalised
 * path, and the bundles now open. Open looks a finished fetch up in the first table and adds a
 * bundle to the second, whose shared pointer keeps it loaded until Unload takes it out. Loads find
 * an asset by name, note it weakly in the bundle and report it through a request, so a later
 * unload can destroy whatever is still alive.
 */
#include "engine/resources/AssetBundle.h"

#include <filesystem>

#include "engine/scene/World.h"
#include "engine/text/Ascii.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::vector<std::shared_ptr<Object>>>& Definitions() {
    static std::map<std::string, std::vector<std::shared_ptr<Object>>> defs;
    return defs;
}

std::vector<std::shared_ptr<AssetBundle>>& OpenBundles() {
    static std::vector<std::shared_ptr<AssetBundle>> open;
    return open;
}

// The file a file URL or plain path names, made absolute and normal so
// "a/./b" and "a/b" find the same definition.
std::string FileKey(std::string_view urlOrPath) {
    std::string path(urlOrPath);
    if (path.starts_with("file://")) path.erase(0, 7);
    // "file:///C:/x" on systems with drive letters keeps no leading slash.
    if (path.size() > 2 && path[0] == '/' && path[2] == ':') path.erase(0, 1);
    std::error_code ec;
    // The weak form accepts a path whose tail does not exist, so a definition needs no file on
    // disk. If it fails, the path is normalised by its text alone.
    fs::path p = fs::weakly_canonical(fs::path(path), ec);
    return (ec ? fs::path(path) : p).lexically_normal().generic_string();
}

}  // namespace

void AssetBundle::Define(std::string filePath, std::vector<std::shared_ptr<Object>> assets) {
    Definitions()[FileKey(filePath)] = std::move(assets);
}

void AssetBundle::ClearDefinitions() { Definitions().clear(); }

std::shared_ptr<AssetBundle> AssetBundle::Open(const UrlFetch& fetch) {
    if (!fetch.isDone() || !fetch.error().empty()) return nullptr;
    std::string key = FileKey(fetch.url());
    auto it = Definitions().find(key);
    if (it == Definitions().end()) return nullptr;
    // The bundle gets its own copy of the pointer list, so a later Define or ClearDefinitions does
    // not change an open bundle. The objects themselves are shared, also between two bundles
    // opened from the same file.
    auto bundle = std::make_shared<AssetBundle>(fs::path(key).filename().string(), it->second);
    OpenBundles().push_back(bundle);
    return bundle;
}

int AssetBundle::LoadedCount() { return static_cast<int>(OpenBundles().size()); }

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Unload erases from the store's list, which would break a loop over that list, so the loop
    // runs over the list moved out of it.
    auto open = std::move(OpenBundles());
    OpenBundles().clear();
    for (const auto& b : open) b->Unload(unloadAllObjects);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    if (!loaded_) return names;
    for (const auto& a : assets_)
        if (a) names.push_back(a->name());
    return names;
}

std::shared_ptr<Object> AssetBundle::Find(std::string_view name) const {
    if (!loaded_) return nullptr;
    // The exact pass covers the whole list before case is ignored: with "icon" and then "Icon"
    // described, "Icon" finds the second and "ICON" the first.
    for (const auto& a : assets_)
        if (a && a->name() == name) return a;
    for (const auto& a : assets_)
        if (a && EqualNoCase(a->name(), name)) return a;
    return nullptr;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name) {
    auto request = std::make_shared<AssetBundleRequest>();
    std::shared_ptr<Object> asset = Find(name);
    if (asset) handedOut_.push_back(asset);
    World* world = World::Current();
    if (!world) {
        request->asset = std::move(asset);
        request->isDone = true;
        return request;
    }
    // The hook removes itself, but its id is known only once AddPollHook returns; the shared slot
    // lets the callback read the id stored afterwards.
    auto id = std::make_shared<HookId>();
    *id = world->AddPollHook([request, asset, id, world] {
        request->asset = asset;
        request->isDone = true;
        world->RemoveHook(*id);
    });
    return request;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (!loaded_) return;
    // Cleared before anything is destroyed, so a nested Unload returns at once.
    loaded_ = false;
    auto& open = OpenBundles();
    std::shared_ptr<AssetBundle> self;  // The store's hold may be the last one.
    for (const auto& b : open)
        if (b.get() == this) self = b;
    std::erase_if(open, [this](const std::shared_ptr<AssetBundle>& b) { return b.get() == this; });
    // An asset loaded twice is noted twice; the IsDestroyed test passes over one that is already
    // gone.
    if (unloadAllLoadedObjects)
        for (const auto& weak : handedOut_)
            if (auto a = weak.lock(); a && !a->IsDestroyed()) Object::DestroyImmediate(a.get());
    handedOut_.clear();
    assets_.clear();
}

}  // namespace engine
