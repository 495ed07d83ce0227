#pragma once
// The effect tool's shared helpers. This file holds the editor services:
// the asset database of the engine's editor, which headless is the
// project's asset store (engine::Prefabs of the current world): templates
// and data assets registered under a project path are found by that path,
// and what is not registered reads as none and "". Model paths and model
// generation belong to the editor side and stay empty.
//
// The preview's dummy targets and model composition, and the particle
// simulator of effect objects, are members of the same class; they are
// declared below with their own sources beside the preview and effect-object
// code.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/resources/Asset.h"
#include "engine/resources/Prefabs.h"
#include "engine/scene/GameObject.h"

namespace EffectorCfg::Model {
class DataCharmodel;
}
namespace EffectorCfg::Profession {
class DataProfession;
}
namespace EffectorCfg::Npc {
class DataMonster;
}

namespace Effector {

class Helper {
public:
    // The scene object that holds the dummy targets.
    static constexpr const char* DEFENCER_CONTAINER_NAME = "defencersContainer";
    // The editor side's folder for composed model templates (not read here).
    static inline std::string effectTemplateDir;

    // The asset of kind T at a project path: an object template for
    // engine::GameObject (its template object, not a copy), else a data
    // asset of that kind; none when nothing of that kind is registered there.
    template <class T>
    static auto LoadAssetAtPath(std::string_view path) {
        engine::Prefabs* store = engine::Prefabs::Current();
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            return store ? store->Find(path) : nullptr;
        } else {
            return store ? store->LoadAsset<T>(path) : std::shared_ptr<T>();
        }
    }
    // The project path of a template (or a copy of one) or of a data asset;
    // "" for anything the store did not give out.
    static std::string GetAssetFullPath(const engine::GameObject* asset);
    static std::string GetAssetFullPath(const engine::Asset* asset);
    // The stored form of an asset's path: none for no asset; else the
    // project path in lower case without a leading "assets/" ("" when the
    // asset has no path). Readers put "assets/" back in front.
    static std::optional<std::string> GetAssetPath(const engine::GameObject* asset);
    static std::optional<std::string> GetAssetPath(const engine::Asset* asset);
    // The stored form of a project path.
    static std::string StoredAssetPath(std::string_view fullPath);

    // Editor side; none headless.
    static std::optional<std::string> GetModelTemplatePath(const EffectorCfg::Model::DataCharmodel* model,
                                                           const EffectorCfg::Profession::DataProfession* profession,
                                                           bool isMan, const EffectorCfg::Npc::DataMonster* monster);
    static engine::GameObject* GenModel(std::string_view modelName, const EffectorCfg::Model::DataCharmodel* model,
                                        const EffectorCfg::Profession::DataProfession* profession, bool isMan);
    // A model object (template) by project path, from the asset store.
    static engine::GameObject* GetGO(std::string_view path);

    // Plays or samples the particle systems and animators of an effect
    // object with the timeline (tools/effects/actions/SfxSimulator.h).
    class SfxSimulator;
};

}  // namespace Effector
