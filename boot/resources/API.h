#pragma once
// Asset roots and the holder of the script runtime.

#include <string>

namespace engine::lua {
class ScriptRuntime;
}

class API {
public:
    // The persistent data folder + "/", computed once.
    static const std::string& PersistentAssetRoot();
    // "jar:file://" + the application data folder + "!/assets/", computed once:
    // the packaged form of the streaming assets.
    static const std::string& StreamingAssetsRoot();
    // The value set when not empty, otherwise the streaming-assets folder + "/".
    static std::string AssetRoot();
    static void SetAssetRoot(std::string root) { _assetRoot = std::move(root); }

    static inline engine::lua::ScriptRuntime* ScriptRuntime =
        nullptr;  // The script runtime, set by start-up.
    static inline std::string _persistentAssetRoot;
    static inline std::string _streamingAssetsRoot;
    static inline std::string _assetRoot;

    static void Reset() {
        ScriptRuntime = nullptr;
        _persistentAssetRoot.clear();
        _streamingAssetsRoot.clear();
        _assetRoot.clear();
    }
};
