/*
 * Answers path questions from the current world's asset store. GetAssetPath chains the other two
 * steps: GetAssetFullPath asks the store, and StoredAssetPath turns the answer into the form kept
 * in files. With no store or no asset the full path is "", while GetAssetPath keeps "no asset"
 * apart as nullopt.
 */
#include "tools/effects/settings/Helper.h"

#include "engine/text/Ascii.h"

namespace Effector {

std::string Helper::GetAssetFullPath(const engine::GameObject* asset) {
    engine::Prefabs* store = engine::Prefabs::Current();
    return store && asset ? store->PathOf(asset) : std::string();
}

std::string Helper::GetAssetFullPath(const engine::Asset* asset) {
    engine::Prefabs* store = engine::Prefabs::Current();
    return store && asset ? store->AssetPath(asset) : std::string();
}

// Lowercasing comes first, so the prefix is matched in any case: "Assets/Fx/Hit.prefab" becomes
// "fx/hit.prefab". Only one leading "assets/" (7 characters) is removed.
std::string Helper::StoredAssetPath(std::string_view fullPath) {
    std::string path = engine::AsciiLower(fullPath);
    if (path.starts_with("assets/")) path.erase(0, 7);
    return path;
}

std::optional<std::string> Helper::GetAssetPath(const engine::GameObject* asset) {
    if (!asset) return std::nullopt;
    return StoredAssetPath(GetAssetFullPath(asset));
}

std::optional<std::string> Helper::GetAssetPath(const engine::Asset* asset) {
    if (!asset) return std::nullopt;
    return StoredAssetPath(GetAssetFullPath(asset));
}

std::optional<std::string> Helper::GetModelTemplatePath(const EffectorCfg::Model::DataCharmodel*,
                                                        const EffectorCfg::Profession::DataProfession*, bool,
                                                        const EffectorCfg::Npc::DataMonster*) {
    return std::nullopt;
}

engine::GameObject* Helper::GenModel(std::string_view, const EffectorCfg::Model::DataCharmodel*,
                                     const EffectorCfg::Profession::DataProfession*, bool) {
    return nullptr;
}

engine::GameObject* Helper::GetGO(std::string_view path) { return LoadAssetAtPath<engine::GameObject>(path); }

}  // namespace Effector
