/*
 * Fills a world with what an effect needs to be previewed: templates registered in the asset store
 * under their project paths, a camera rig and three dummy targets. BuildPreviewScene walks the
 * effect document through EffectTemplatePaths to learn which effect templates to stand in for, and
 * shapes zone models and dummies with DrawUnitCube. It must run before the effect's node tree is
 * read, because templates are looked up by path at that time. The returned struct only points at
 * objects that the world created.
 */
#include "tools/effects/preview/PreviewScene.h"

#include <memory>
#include <set>
#include <string_view>

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Prefabs.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "presentation/rig/RpgCameraController.h"
#include "presentation/rig/RpgCharacterController.h"
#include "tools/effects/preview/AutoAttachRpgController.h"
#include "tools/effects/settings/Helper.h"
#include "tools/effects/tree/EffectorTrackGroup.h"

namespace Effector::Preview {

namespace {

constexpr const char* kAttackerPath = "Assets/Preview/Attacker.prefab";

engine::GameObject* Drawn(engine::World& world, const std::string& name) {
    return DrawUnitCube(world.CreateGameObject(name));
}

// The three dummies: in front of the attacker, facing it.
constexpr engine::Vec3 kDummyPlaces[] = {{0.0f, 0.0f, 3.0f}, {1.5f, 0.0f, 4.0f}, {-1.5f, 0.0f, 4.0f}};

}  // namespace

// One mesh is built on the first call and shared by every later object. It holds the eight corners
// and their bounds, -0.5 to 0.5 on each axis, and no triangles.
engine::GameObject* DrawUnitCube(engine::GameObject* go) {
    static const std::shared_ptr<engine::Mesh> cube = [] {
        auto m = std::make_shared<engine::Mesh>();
        m->name = "unit cube";
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f})
                    m->vertices.emplace_back(x, y, z);
        m->RecalculateBounds();
        return m;
    }();
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(cube);
    go->AddComponent<engine::MeshRenderer>();
    return go;
}

// Walks the tree with an explicit stack instead of recursion, so deep nesting does not use up the
// call stack. An empty document yields an empty list.
std::vector<std::string> EffectTemplatePaths(const pugi::xml_document& document) {
    std::vector<std::string> paths;
    std::set<std::string, std::less<>> seen;
    // Depth-first over the elements; the reader bounds the tree it builds,
    // this only collects names.
    std::vector<pugi::xml_node> stack{document.document_element()};
    while (!stack.empty()) {
        const pugi::xml_node node = stack.back();
        stack.pop_back();
        if (std::string_view(node.name()) == "CreateObj")
            for (const char* attribute : {"path", "dieSfxPath"}) {
                const std::string_view path = node.attribute(attribute).value();
                // `seen` compares the path as written in the file, so a template named by several
                // elements is listed once, at its first appearance.
                if (!path.empty() && seen.insert(std::string(path)).second) paths.push_back("assets/" + std::string(path));
            }
        // Children are pushed last to first, so the first child is popped first and the paths come
        // out in document order.
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
            if (child.type() == pugi::node_element) stack.push_back(child);
    }
    return paths;
}

PreviewScene BuildPreviewScene(engine::World& world, const pugi::xml_document& document) {
    PreviewScene scene;
    engine::Prefabs& store = engine::Prefabs::Of(world);

    // The zone models of the tool's folder.
    store.Register(EffectorTrackGroup::HitZoneTemplatePath(HitZoneType::Cube, 0), Drawn(world, "cube"));
    // One template for every 10 degrees, 36 in all; a cylinder of any other angle has no template
    // here.
    for (int angle = 10; angle <= 360; angle += 10)
        store.Register(EffectorTrackGroup::HitZoneTemplatePath(HitZoneType::Cylinder, angle),
                       Drawn(world, "cylinder" + std::to_string(angle)));
    // Stand-ins for the effect templates the file names.
    for (const std::string& path : EffectTemplatePaths(document)) {
        // The object takes the part after the last slash: "assets/fx/hit" gives "hit". Each path
        // starts with "assets/", so a slash is always found.
        engine::GameObject* fx = world.CreateGameObject(path.substr(path.find_last_of('/') + 1));
        fx->AddComponent<engine::ParticleSystem>();
        store.Register(path, fx);
    }
    // An empty object, without a mesh or an animation; it is registered so that it also has a
    // project path.
    scene.attackerTemplate = world.CreateGameObject("attacker");
    store.Register(kAttackerPath, scene.attackerTemplate);

    // The camera rig.
    scene.rig = world.CreateGameObject("RpgCharacterController");
    scene.camera = world.CreateGameObject("Main Camera");
    scene.camera->SetTag("MainCamera");
    scene.camera->transform()->SetParent(scene.rig->transform(), false);
    auto* camera = scene.camera->AddComponent<engine::Camera>();
    auto* character = scene.rig->AddComponent<RpgCharacterController>();
    // The controller gets its camera by hand, before the rig's other two components are added.
    character->AttachedCamera = camera;
    scene.rig->AddComponent<RpgCameraController>();
    scene.rig->AddComponent<AutoAttachRpgController>();

    // The dummy targets.
    engine::GameObject* container = world.CreateGameObject(Helper::DEFENCER_CONTAINER_NAME);
    const int hero = engine::LayerMask::NameToLayer("Hero");
    int n = 0;
    for (const engine::Vec3& place : kDummyPlaces) {
        engine::GameObject* dummy = Drawn(world, "dummy" + std::to_string(++n));
        dummy->SetLayer(hero);
        dummy->AddComponent<engine::BoxCollider>();
        dummy->transform()->SetParent(container->transform(), false);
        // Set after parenting, so the place is given in world space.
        dummy->transform()->SetPosition(place);
        // The direction from the dummy to the origin: the one at (0, 0, 3) looks along (0, 0, -3).
        dummy->transform()->SetRotation(engine::LookRotation(-place));
        scene.dummies.push_back(dummy);
    }
    return scene;
}

}  // namespace Effector::Preview
