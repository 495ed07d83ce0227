#pragma once
// Asset bundles, standing in for the engine's packed asset archives. There
// is no archive format here: a test or tool describes what the bundle file
// at a path holds (Define), the file itself is fetched as usual (a file URL),
// and opening the fetched file gives a bundle with those assets. A fetched
// file that nothing describes, or a failed fetch, opens as none.
//
// An opened bundle stays loaded, held by the store, until it is unloaded,
// whether or not its opener keeps a handle.
//
// Loads from a bundle complete at the next frame's poll step of the current
// world (at once without a world). Unloading a bundle with unloadAll also
// destroys the assets loaded from it; without it they stay usable.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/UrlFetch.h"
#include "engine/resources/Asset.h"

namespace engine {

// An asynchronous load from a bundle.
struct AssetBundleRequest {
    bool isDone = false;           // The load has finished.
    std::shared_ptr<Object> asset;  // None when the bundle has no such asset.
};

// The desktop bundle manifest: the bundle names of a build, in build order.
class AssetBundleManifest : public Asset {
public:
    explicit AssetBundleManifest(std::string name = {}, std::vector<std::string> bundles = {})
        : Asset(std::move(name)), bundles_(std::move(bundles)) {}
    const std::vector<std::string>& GetAllAssetBundles() const { return bundles_; }

private:
    std::vector<std::string> bundles_;  // Bundle names in build order.
};

class AssetBundle : public Object {
public:
    // What the bundle file at `filePath` holds; an asset's name is its name
    // in the bundle. A later definition of the same file replaces it.
    static void Define(std::string filePath, std::vector<std::shared_ptr<Object>> assets);
    static void ClearDefinitions();

    // Opens a finished fetch of a file URL or plain path; none when the
    // fetch failed or the file is not a described bundle.
    static std::shared_ptr<AssetBundle> Open(const UrlFetch& fetch);
    // Bundles opened and not yet unloaded.
    static int LoadedCount();
    // Unloads every open bundle (shutdown, tests).
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    bool isLoaded() const { return loaded_; }
    // Asset names in the order they were described; none once unloaded.
    std::vector<std::string> GetAllAssetNames() const;
    // Looks the name up exactly, then ignoring ASCII case.
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name);
    void Unload(bool unloadAllLoadedObjects);

    explicit AssetBundle(std::string name, std::vector<std::shared_ptr<Object>> assets)
        : Object(std::move(name)), assets_(std::move(assets)) {}

private:
    std::shared_ptr<Object> Find(std::string_view name) const;

    std::vector<std::shared_ptr<Object>> assets_;  // Contents as described.
    std::vector<std::weak_ptr<Object>> handedOut_;  // Assets loaded from it, for unloadAll.
    bool loaded_ = true;                           // Not yet unloaded.
};

// Unloads every asset that nothing references. Assets here belong to their
// shared handles and go with the last one, so there is never anything left
// to release; the call is kept so callers read as with a packed store.
inline void UnloadUnusedAssets() {}

}  // namespace engine
