/*
 * Builds the scene objects of an effect cutscene and turns its node tree into the effect file.
 * makeSkeleton clears away earlier effect cutscenes, then sets up the cutscene, the runtime
 * container, the track group and the attacker, and nodes are added to that group afterwards.
 * Preview objects go into the container, which is a sibling of the group and is found by name.
 * SaveEffect checks the tree and the name first, builds the document in memory and touches the
 * disk last.
 */
#include "tools/effects/tree/EffectorTrackGroup.h"

#include <filesystem>
#include <stdexcept>

#include "engine/anim/AnimationClip.h"
#include "engine/cutscene/Cutscene.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/xml/Xml.h"
#include "tools/effects/actions/MarkerActions.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/settings/Helper.h"
#include "tools/effects/settings/SelectWeapon.h"
#include "tools/effects/settings/Settings.h"
#include "tools/effects/tree/ItemFactory.h"

namespace Effector {
namespace {

// Used both to make the container and to find it again, so the two must share this one name.
constexpr const char* kContainerName = "runtimeGOContainer";

// The template name becomes part of the file name "{id}_{name}.xml", so it
// must stay one harmless component of a path.
bool IsFileNamePart(std::string_view name) {
    if (name == "." || name == "..") return false;
    // The bytes are taken as unsigned so that those of non-ASCII names, 0x80 and above, pass; as
    // signed values they would be negative and fall under the control character test.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return true;
}

engine::World& WorldOrThrow() {
    engine::World* world = engine::World::Current();
    if (!world) throw std::logic_error("the effect tool needs a world");
    return *world;
}

}  // namespace

// Joins the template name as it stands; SaveEffect checks it with IsFileNamePart before asking for
// the path.
std::string EffectorTrackGroup::EffectFilePath() const {
    return (Settings::Resolve(Settings::effectXmlDir) / (std::to_string(effectId) + "_" + effectBuffTemplateName + ".xml"))
        .generic_string();
}

bool EffectorTrackGroup::SaveEffect() {
    EffectorAction* top = nullptr;
    for (EffectorAction* a : gameObject()->GetComponentsInChildren<EffectorAction>(false)) {
        // Any node with a parent is skipped, so what remains must be exactly one top node. A
        // second one stops the save, because the file has room for a single tree.
        if (a->parent) continue;
        if (top) {
            engine::Log::Error(a->ToString() + " action parent = null");
            return false;
        }
        top = a;
    }
    if (!top) {
        engine::Log::Error("no action parent = null");
        return false;
    }
    if (!dynamic_cast<PlayEffectBuffTemplate*>(top)) {
        engine::Log::Error("最上层节点必须是EffectBuffTemplate！！！");
        return false;
    }
    if (!IsFileNamePart(effectBuffTemplateName)) {
        engine::Log::Error("SaveEffect: the template name " + engine::QuotedForMessage(effectBuffTemplateName) +
                           " cannot be part of a file name");
        return false;
    }
    const std::filesystem::path dir = Settings::Resolve(Settings::effectXmlDir);
    const std::string path = EffectFilePath();
    std::error_code ec;
    // The overload with an error code does not throw, so a directory that cannot be queried ends
    // in the same FileWriteError as a missing one.
    if (!std::filesystem::is_directory(dir, ec))
        throw engine::FileWriteError("cannot write " + path + ": the effect directory " + dir.generic_string() +
                                     " does not exist");

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("EffectBuff");
    Attrs attrs(root, "");
    attrs.SetInt("effectId", effectId);
    attrs.SetStr("effectBuffTemplateName", effectBuffTemplateName);
    // The whole subtree is written into the document in memory, so an exception raised by a node
    // here leaves an existing effect file as it was.
    top->ToXML(root);
    engine::WriteFileAtomic(path, engine::XmlText(document));
    engine::Log::Info("save to " + path);
    return true;
}

EffectorTrackGroup* EffectorTrackGroup::makeSkeleton(std::int32_t effectId, const std::string& name,
                                                     const engine::GameObject* attackerTemplate) {
    // Fetched first, so that a missing world raises before anything is destroyed.
    engine::World& world = WorldOrThrow();
    // Only one effect cutscene exists at a time.
    std::vector<engine::Ref<engine::Cutscene>> doomed;
    // The cutscenes are only collected during the visit and destroyed afterwards, since destroying
    // objects would change the very set being visited.
    world.VisitObjects(
        [&](engine::GameObject* go) {
            if (go->name().starts_with("effecteditor"))
                for (engine::Cutscene* c : go->GetComponents<engine::Cutscene>())
                    doomed.emplace_back(c);
            return true;
        },
        true);
    for (const engine::Ref<engine::Cutscene>& ref : doomed) {
        engine::Cutscene* c = ref.Get();
        // Destroying an earlier owner may already have taken this cutscene with it, which the
        // reference shows by being empty.
        if (!c) continue;
        // Taken before the cutscene is destroyed, as `c` must not be used after that to reach its
        // object.
        engine::Ref<engine::GameObject> owner(c->gameObject());
        engine::Object::DestroyImmediate(c);
        if (owner) engine::Object::DestroyImmediate(owner.Get());
    }

    engine::GameObject* root = world.CreateGameObject("effecteditor_" + std::to_string(effectId) + "_" + name);
    auto* cutscene = root->AddComponent<engine::Cutscene>();
    cutscene->duration = 0.1f;
    cutscene->optimizable = false;
    engine::GameObject* container = world.CreateGameObject(kContainerName);
    container->transform()->SetParent(root->transform(), false);
    container->AddComponent<SelectWeapon>();
    EffectorTrackGroup* group = ItemFactory::CreateTrackGroup(cutscene, attackerTemplate ? attackerTemplate->name() : "");
    // A template that did not load gives no attacker: the effect has no actor.
    engine::GameObject* attacker = world.Instantiate(attackerTemplate, container->transform());
    if (attacker) attacker->SetActive(true);
    group->effectId = effectId;
    group->effectBuffTemplateName = name;
    // Without an attacker the group is still returned, with a null actor, so callers cannot rely
    // on an actor being set.
    group->SetActor(attacker ? attacker->transform() : nullptr);
    return group;
}

engine::GameObject* EffectorTrackGroup::CreateRuntimeObject(const engine::GameObject* objectTemplate) {
    // The container lies beside the group, not below it, so the search starts at the group's
    // parent. A group without a parent has no place for preview objects and gets none.
    engine::Transform* owner = transform()->parent();
    if (!owner) return nullptr;
    engine::Transform* container = nullptr;
    for (engine::Transform* child : owner->children())
        if (child->name() == kContainerName) {
            container = child;
            break;
        }
    // Made again when it is gone, under the same name, so the next call finds it instead of adding
    // another.
    if (!container) {
        engine::GameObject* made = gameObject()->world()->CreateGameObject(kContainerName);
        made->transform()->SetParent(owner, false);
        container = made->transform();
    }
    return gameObject()->world()->Instantiate(objectTemplate, container);
}

std::string EffectorTrackGroup::HitZoneTemplatePath(HitZoneType type, std::int32_t yAngle) {
    if (type == HitZoneType::Cube) return Settings::effectEditorDir + "/res/models/cube.prefab";
    // Cylinder models come in steps of 10 from 10 to 360, and the angle is rounded down to a step:
    // 95 gives 90, 5 and negative angles give 10, and 365 gives 360.
    const std::int32_t q = yAngle / 10;
    const std::int32_t n = q <= 0 ? 10 : q >= 36 ? 360 : q * 10;
    return Settings::effectEditorDir + "/res/models/cylinder" + std::to_string(n) + ".fbx";
}

engine::GameObject* EffectorTrackGroup::CreateRuntimeHitZone(HitZoneType type, const HitZoneParam& param) {
    const engine::GameObject* model = Helper::LoadAssetAtPath<engine::GameObject>(HitZoneTemplatePath(type, param.yAngle));
    engine::GameObject* zone = CreateRuntimeObject(model);
    if (!zone) return nullptr;
    if (type == HitZoneType::Cylinder)
        if (auto* renderer = zone->GetComponent<engine::MeshRenderer>())
            renderer->SetSharedMaterial(
                Helper::LoadAssetAtPath<engine::Material>(Settings::effectEditorDir + "/res/models/Materials/lambert1.mat"));
    // Collider and body are added together: a model that brings its own mesh collider keeps it and
    // skips this whole block.
    if (!zone->GetComponent<engine::MeshCollider>()) {
        auto* collider = zone->AddComponent<engine::MeshCollider>();
        // As an added mesh collider does, it takes the object's mesh.
        if (auto* filter = zone->GetComponent<engine::MeshFilter>()) collider->SetSharedMesh(filter->sharedMesh());
        collider->SetConvex(true);
        auto* body = zone->AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity, so the physics simulation does not move the zone away
        // from where it is placed.
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
    }
    return zone;
}

// For the asset path "models/hero.prefab" and the clip "attack" this loads
// "models/hero/attack.anim": the clips lie in a folder named like the model, next to it.
std::shared_ptr<engine::AnimationClip> EffectorTrackGroup::LoadAnimationClip(const std::string& clipName) const {
    const std::string& p = attackerAssetPath;
    const std::size_t slash = p.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : p.substr(0, slash);
    std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
    // Cuts at the last dot only, so "hero.v2.prefab" becomes "hero.v2". It works on the file name
    // alone, so a dot in a folder name does no harm.
    if (const std::size_t dot = file.find_last_of('.'); dot != std::string::npos) file.erase(dot);
    return Helper::LoadAssetAtPath<engine::AnimationClip>(folder + "/" + file + "/" + clipName + ".anim");
}

void EffectorTrackGroup::setAnimPath(EffectorTrackGroup*, const OneEffectBuff*) {}

}  // namespace Effector
