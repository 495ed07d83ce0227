/*
 * Builds a model from a map of part types to part data. CreateModel instantiates the parts that
 * fit the chosen appearance, takes the skeleton as the base, retargets body parts to its bones,
 * and then handles face, face decoration and weapon with the head and hand bones; the skeleton
 * object is the result. InstantiateEntireModel is the short way for a single ready-made part.
 * Types are compared by address, so each named type must be one shared object.
 */
#include "tools/world/mapeditor/ComposeModel.h"

#include <stdexcept>

#include "config/model/DataPart.h"
#include "config/model/DataParttype.h"
#include "core/scene/TransformUtils.h"
#include "engine/log/Log.h"
#include "engine/resources/Prefabs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "presentation/skeleton/SkeletonBinding.h"

namespace MapEditor {
namespace {

using EffectorCfg::Model::DataPart;
using EffectorCfg::Model::DataParttype;
using Models = std::vector<std::pair<const DataParttype*, engine::GameObject*>>;

std::string TypeText(const DataParttype* type) { return type ? type->ToString() : std::string("none"); }

// Searches a PartMap or a Models list in a linear pass. A null type is not found even if present
// as a key; a miss throws, so Has is asked first for parts that may be absent.
template <class Map>
auto Lookup(const Map& map, const DataParttype* type) {
    for (const auto& [key, value] : map)
        if (key == type && type) return value;
    throw std::out_of_range("The given key '" + TypeText(type) + "' was not present in the dictionary.");
}

template <class Map>
bool Has(const Map& map, const DataParttype* type) {
    for (const auto& [key, value] : map)
        if (key == type && type) return true;
    return false;
}

}  // namespace

// The skeleton passes for Fashion and for Equip because CreateModel cannot build either without
// it.
bool ComposeModel::IsAppearanceMatch(Appearance appearance, const DataParttype* type) {
    if (!type) return false;
    switch (appearance) {
        case Appearance::Fashion: return type->IsFashionPart || type == DataParttype::Skeleton();
        case Appearance::Equip: return type->IsEquipPart || type == DataParttype::Skeleton();
        case Appearance::Entire: return type == DataParttype::Entire();
    }
    return false;
}

engine::GameObject* ComposeModel::InstantiateByPath(const std::string& path) {
    engine::Prefabs* prefabs = engine::Prefabs::Current();
    engine::GameObject* go = prefabs ? prefabs->Instantiate(path) : nullptr;
    if (!go) throw std::runtime_error("no object template at " + path);
    return go;
}

engine::GameObject* ComposeModel::InstantiateEntireModel(const PartMap& parts) {
    const DataPart* part = Lookup(parts, DataParttype::Entire());
    if (!part) throw std::runtime_error("the Entire part is empty");
    return InstantiateByPath(part->Model);
}

engine::GameObject* ComposeModel::CreateModel(const PartMap& parts, Appearance appearance) {
    if (appearance != Appearance::Fashion && appearance != Appearance::Equip) return nullptr;
    Models models;
    for (const auto& [type, part] : parts)
        if (part && IsAppearanceMatch(appearance, type)) models.emplace_back(type, InstantiateByPath(part->Model));
    // Throws when parts had no skeleton entry or an empty one, since the loop above skips empty
    // parts.
    engine::GameObject* skeleton = Lookup(models, DataParttype::Skeleton());
    if (auto* bones = skeleton->GetComponent<SkeletonBoneInfo>()) {
        // Runs before the RetargetBone calls, which are handed this bone data.
        bones->UpdateBones();
        for (const auto& [type, model] : models) {
            // The skeleton is the parent itself; the other three are handled below with the head
            // and hand bones.
            if (type == DataParttype::Skeleton() || type == DataParttype::Face() ||
                type == DataParttype::FaceDecoration() || type == DataParttype::Weapon())
                continue;
            model->transform()->SetParent(skeleton->transform(), false);
            if (auto* part = model->GetComponent<PartBoneInfo>()) {
                part->RetargetBone(bones);
                engine::Log::Info("retarget " + TypeText(type));
            }
        }
    }
    if (engine::Transform* head = Utils::TransformUtils::RecursiveFind(skeleton->transform(), "Bip001 Head")) {
        // The face is required once a head bone is found: Lookup throws without it, whereas
        // decoration and weapon are optional and guarded by Has.
        Utils::TransformUtils::ResetTransform(Lookup(models, DataParttype::Face())->transform(), head);
        if (IsAppearanceMatch(appearance, DataParttype::FaceDecoration()) && Has(models, DataParttype::FaceDecoration()))
            Utils::TransformUtils::ResetTransform(Lookup(models, DataParttype::FaceDecoration())->transform(), head);
    }
    if (engine::Transform* hand = Utils::TransformUtils::RecursiveFind(skeleton->transform(), "hand_right_weapon_point"))
        if (Has(models, DataParttype::Weapon()))
            Utils::TransformUtils::ResetTransform(Lookup(models, DataParttype::Weapon())->transform(), hand);
    return skeleton;
}

}  // namespace MapEditor
