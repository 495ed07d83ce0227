// Any bytes as an effect file: the reader builds an effect or raises one of
// its errors; the sequencer plays and scrubs what it built (in a scene with
// the zone models and a dummy target in reach of a "Hero" collider, so the
// hit zones are built, placed and checked); and the tree it built writes an
// effect file that reads again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "engine/cutscene/Cutscene.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/resources/Prefabs.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/xml/Xml.h"
#include "fuzz/FuzzInput.h"
#include "presentation/cameraanim/CameraAnimData.h"
#include "presentation/rig/RpgCameraController.h"
#include "presentation/shake/ShakeEffect.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/preview/PreviewScene.h"
#include "tools/effects/tree/EffectFileReader.h"
#include "tools/effects/tree/EffectorAction.h"
#include "tools/effects/tree/ItemFactory.h"

namespace {

// The effect's tree as the save writes it, in a document of its own.
std::string Written(Effector::EffectorTrackGroup& group) {
    Effector::EffectorAction* top = nullptr;
    for (Effector::EffectorAction* a : group.gameObject()->GetComponentsInChildren<Effector::EffectorAction>())
        if (!a->parent) top = top ? top : a;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("EffectBuff");
    root.append_attribute("effectId") = group.effectId;
    root.append_attribute("effectBuffTemplateName") = group.effectBuffTemplateName.c_str();
    if (top) top->ToXML(root);
    return engine::XmlText(doc);
}

// A unit cube drawn by a mesh renderer.
engine::GameObject* Drawn(engine::World& world, const char* name) {
    return Effector::Preview::DrawUnitCube(world.CreateGameObject(name));
}

// The zone models at every path the track group asks for, and a dummy
// target standing in a "Hero" collider.
void PreviewScene(engine::World& world) {
    engine::Prefabs& store = engine::Prefabs::Of(world);
    store.Register("assets/tools/effecteditor/res/models/cube.prefab", Drawn(world, "cube"));
    for (int n = 10; n <= 360; n += 10)
        store.Register("assets/tools/effecteditor/res/models/cylinder" + std::to_string(n) + ".fbx",
                       Drawn(world, "cylinder"));
    engine::GameObject* container = world.CreateGameObject("defencersContainer");
    Drawn(world, "dummy")->transform()->SetParent(container->transform(), false);
    engine::GameObject* hero = world.CreateGameObject("hero body");
    hero->SetLayer(engine::LayerMask::NameToLayer("Hero"));
    hero->AddComponent<engine::BoxCollider>();
}

// The camera rig the camera nodes act on, and the shake and camera
// animation assets their paths can name.
void CameraRig(engine::World& world) {
    engine::GameObject* rig = world.CreateGameObject("RpgCharacterController");
    rig->AddComponent<RpgCameraController>();
    engine::GameObject* camera = world.CreateGameObject("Main Camera");
    camera->transform()->SetParent(rig->transform(), false);
    camera->AddComponent<engine::Camera>();
    auto shake = std::make_shared<Effector::CameraShakeUnion>();
    shake->frequency = 5.0f;
    shake->eulerAmplitude = engine::Vec3(3.0f, 2.0f, 1.0f);
    shake->attenuationCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    engine::Prefabs::Of(world).RegisterAsset("Assets/res/shake/hit.asset", shake);
    auto anim = std::make_shared<CameraAnim::CameraAnimData>();
    anim->duration = 1.5f;
    engine::Prefabs::Of(world).RegisterAsset("Assets/res/camera/zoom.asset", anim);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetStderr(false);  // reports of bad values are expected here
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::World world;
    PreviewScene(world);
    CameraRig(world);
    engine::GameObject* attacker = world.CreateGameObject("attacker");
    // Effect templates that "CreateObj" paths can name, so effect objects
    // and missiles are built and flown.
    for (const char* path : {"Assets/Res/Fx/Bolt.prefab", "Assets/Res/Fx/Boom.prefab"}) {
        engine::GameObject* fx = world.CreateGameObject("fx");
        fx->AddComponent<engine::ParticleSystem>();
        engine::Prefabs::Of(world).Register(path, fx);
    }
    Effector::EffectorTrackGroup* group = nullptr;
    try {
        group = Effector::ReadEffectText(text, "fuzz.xml", attacker);
    } catch (const engine::XmlError&) {
        return 0;
    } catch (const Effector::EffectReadError&) {
        return 0;
    } catch (const Effector::AttrFormatError&) {
        return 0;
    }
    engine::Cutscene* cutscene = group->cutscene();
    fuzz::Require(cutscene != nullptr);
    cutscene->duration = 5.0f;
    for (int frame = 1; frame <= 10; ++frame)
        cutscene->Sample(0.05 * frame);
    cutscene->Sample(5.0);
    cutscene->Scrub(0.0);
    cutscene->Stop();

    const std::string saved = Written(*group);
    try {
        Effector::ReadEffectText(saved, "saved.xml", attacker);
    } catch (const std::exception&) {
        fuzz::Require(false);  // what the tool writes must read again
    }
    return 0;
}
