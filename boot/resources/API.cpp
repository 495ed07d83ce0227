/*
 * Builds the folder prefixes that resource names are appended to, with the persistent and jar
 * prefixes cached on first use, so a later change of the engine paths shows only after Reset.
 */
#include "boot/resources/API.h"

#include "engine/app/Application.h"

const std::string& API::PersistentAssetRoot() {
    if (_persistentAssetRoot.empty()) _persistentAssetRoot = engine::Application::persistentDataPath + "/";
    return _persistentAssetRoot;
}

const std::string& API::StreamingAssetsRoot() {
    if (_streamingAssetsRoot.empty())
        _streamingAssetsRoot = "jar:file://" + engine::Application::dataPath + "!/assets/";
    return _streamingAssetsRoot;
}

std::string API::AssetRoot() {
    if (!_assetRoot.empty()) return _assetRoot;
    return engine::Application::streamingAssetsPath + "/";
}
