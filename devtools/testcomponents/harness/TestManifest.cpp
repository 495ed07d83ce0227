/*
 * Fetches the manifest bundle in a coroutine begun at start, loads its first asset and logs the
 * bundle names found there. A bundle that does not open, or an asset that is not a manifest, ends
 * the task quietly.
 */
#include "devtools/testcomponents/harness/TestManifest.h"

#include <algorithm>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/net/UrlFetch.h"
#include "engine/resources/AssetBundle.h"

namespace Assets::Script::Test {

std::string TestManifest::ManifestUrl(std::string_view dataPath) {
    std::string full = std::string(dataPath);
    // An empty dataPath gets no slash, since that would turn the relative path into one from the
    // root.
    if (!full.empty() && full.back() != '/' && full.back() != '\\') full += '/';
    full += "../AssetBundles/Windows/Windows";
    // A drive-letter or backslash path is already full, whatever this system's own form.
    const bool isFull = full.starts_with('/') || full.starts_with('\\') || (full.size() > 1 && full[1] == ':');
    if (!isFull) full = (std::filesystem::current_path() / full).string();
    std::replace(full.begin(), full.end(), '\\', '/');
    // An absolute path already starts with the slash of "file:///".
    return "file://" + std::string(full.starts_with('/') ? "" : "/") + full;
}

void TestManifest::Start() { StartCoroutine(ListBundles()); }

engine::Task TestManifest::ListBundles() {
    const std::string path = ManifestUrl(engine::Application::dataPath);
    engine::Log::Info("start " + path);
    auto fetch = engine::UrlFetch::Get(path);
    // The wait needs fetch alive, so the lambda shares ownership of it.
    engine::Until fetched{[fetch] { return fetch->isDone(); }};
    co_await fetched;
    auto bundle = engine::AssetBundle::Open(*fetch);
    if (!bundle) co_return;
    const auto names = bundle->GetAllAssetNames();
    // Only the first listed asset is tried as the manifest.
    const std::string name = names.empty() ? std::string() : names.front();
    engine::Log::Info("asset " + name);
    auto request = bundle->LoadAssetAsync(name);
    engine::Until loaded{[request] { return request->isDone; }};
    co_await loaded;
    auto manifest = std::dynamic_pointer_cast<engine::AssetBundleManifest>(request->asset);
    if (!manifest) co_return;
    for (const auto& b : manifest->GetAllAssetBundles()) engine::Log::Info(b);
}

}  // namespace Assets::Script::Test
