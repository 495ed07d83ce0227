#pragma once
// The effect tool's shared helpers. This file holds the editor services:
// the asset database of the engine's editor, which headless is the
// project's asset store (engine::Prefabs of the current world): templates
// and data assets registered under a project path are found by that path,
// and what is not registered reads as none and "". Model paths and model
// generation belong to the editor side and stay empty.
//
// The preview's dummy targets and model composition, and the particle
// simulator of effect objects, are members of the same class, declared below
// with their own sources beside the preview and effect-object code.
//
// Main thread only.

#include <memory>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/resources/Asset.h"
#include "engine/resources/Prefabs.h"
#include "engine/scene/GameObject.h"

namespace EffectorCfg::Model {
class DataCharmodel;
class DataPart;
}
namespace EffectorCfg::Profession {
class DataProfession;
}
namespace EffectorCfg::Npc {
class DataMonster;
}

namespace Effector {

class CharInfo;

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

    // Dummy targets (tools/effects/preview/Defencers.cpp): the direct
    // children of the scene object DEFENCER_CONTAINER_NAME, which is made at
    // the scene root when missing.
    //
    // A new dummy for the character: an instance of the template
    // "assets/<modelTemplate>.prefab" placed on the world z axis 2.5 to 5
    // units from the origin (a random draw), facing the origin, under the
    // container. None, with an error naming the path, when the template did
    // not load.
    static engine::GameObject* CreateDefencer(const CharInfo& character);
    // A dummy drawn at random among the container's children; none when
    // there is no container or it is empty.
    static engine::GameObject* FindOneDefencer();

    // Model composition (tools/effects/preview/ModelComposition.cpp). Putting
    // the parts together belongs to the editor side: headless both check
    // their parts, log what is wrong with them and return none.
    //
    // A monster from its one whole-model part (a model.part id of the part
    // type Entire). Logs "Helper.ComposeMonster wrong param" unless there is
    // exactly one id that names a part row, and "Helper.ComposeMonster wrong
    // parttype <type id>" for a part of another type.
    static engine::GameObject* ComposeMonster(std::span<const std::int32_t> partIds);
    // A player from the profession's skeleton for the sex and four parts, of
    // which the last of each type Hair, Face and EquipBody is taken. Logs
    // "Helper.ComposeAvatar wrong param" unless there are four parts and the
    // profession has a skeleton part for the sex, and "Helper.ComposeAvatar
    // can not get hair, face, or equip! prof:<id> isMale:<True|False>" when
    // one of the three is missing.
    static engine::GameObject* ComposeAvatar(const EffectorCfg::Profession::DataProfession* profession, bool isMale,
                                             std::span<const EffectorCfg::Model::DataPart* const> parts);

    // Plays or samples the particle systems and animators of an effect
    // object with the timeline (tools/effects/actions/SfxSimulator.h).
    class SfxSimulator;
};

}  // namespace Effector
