/*
 * Turns a parsed scene description into live engine objects. BuildScene registers a callback under
 * the scene's name, then loads that scene, and the callback does the building. One pass creates
 * objects with parents, poses and colliders, a second attaches the tool components, and a third
 * switches off inactive objects. The passes share the built object list, whose positions match the
 * description's, so parent and terrain indices work directly as lookups.
 */
#include "tools/world/scene/SceneBuilder.h"

#include <memory>
#include <stdexcept>
#include <variant>

#include "engine/physics/Collider.h"
#include "engine/physics/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tools/world/dynamic/DynamicCreator.h"
#include "tools/world/mapeditor/MapMarkers.h"
#include "tools/world/randommap/RandomMapCreator.h"
#include "tools/world/static/GridCreator.h"

namespace GridEditor {

using engine::GameObject;

namespace {

// Copies only the fields the described kind uses, so a sphere ignores size and height. Each case
// leaves its component in c as the common base type, so the trigger and enabled flags are set once
// after the switch. A new collider type needs a case that assigns c.
void AddCollider(GameObject* go, const ColliderDesc& d) {
    using Type = ColliderDesc::Type;
    engine::Collider* c = nullptr;
    switch (d.type) {
        case Type::Box: {
            auto* box = go->AddComponent<engine::BoxCollider>();
            box->SetCenter(d.center);
            box->SetSize(d.size);
            c = box;
            break;
        }
        case Type::Sphere: {
            auto* sphere = go->AddComponent<engine::SphereCollider>();
            sphere->SetCenter(d.center);
            sphere->SetRadius(d.radius);
            c = sphere;
            break;
        }
        case Type::Capsule: {
            auto* capsule = go->AddComponent<engine::CapsuleCollider>();
            capsule->SetCenter(d.center);
            capsule->SetRadius(d.radius);
            capsule->SetHeight(d.height);
            c = capsule;
            break;
        }
        case Type::Convex:
        case Type::Mesh: {
            // Hulls and triangle meshes share one component and differ in the convex flag. The
            // parser refuses "triangles" on a convex collider, so its mesh carries vertices alone.
            auto mesh = std::make_shared<engine::Mesh>();
            mesh->name = go->name();
            mesh->vertices = d.vertices;
            mesh->triangles = d.triangles;
            auto* mc = go->AddComponent<engine::MeshCollider>();
            mc->SetConvex(d.type == Type::Convex);
            mc->SetSharedMesh(std::move(mesh));
            c = mc;
            break;
        }
    }
    c->SetIsTrigger(d.trigger);
    c->SetEnabled(d.enabled);
}

}  // namespace

BuiltScene BuildScene(const SceneDescription& description, engine::World& world) {
    // Checked before anything is registered, so a refused call leaves the world as it was.
    if (world.ticking()) throw std::logic_error("BuildScene: the world is inside a frame");
    BuiltScene built;
    world.RegisterScene(description.name, [&](engine::Scene&) {
        for (const ObjectDesc& o : description.objects) {
            GameObject* go = world.CreateGameObject(o.name);
            go->SetTag(o.tag);
            go->SetLayer(o.layer);
            // The parser gives a parent a smaller index than its child, so the entry is already in
            // built.objects. The pose is written after the link because its values are local to
            // the parent.
            if (o.parent) go->transform()->SetParent(built.objects[*o.parent]->transform(), false);
            go->transform()->SetLocalPosition(o.position);
            go->transform()->SetLocalEulerAngles(o.rotation);
            go->transform()->SetLocalScale(o.scale);
            for (const ColliderDesc& c : o.colliders)
                AddCollider(go, c);
            // Pushed once per described object, which keeps built.objects[i] matched to
            // description.objects[i] for the loops below.
            built.objects.push_back(go);
        }
        // Components refer to objects anywhere in the file, so they come
        // once every object exists; inactive flags come last, as a loaded
        // scene would have them.
        for (std::size_t i = 0; i < description.objects.size(); ++i) {
            for (const ComponentDesc& component : description.objects[i].components) {
                if (const auto* d = std::get_if<DynamicCreatorDesc>(&component)) {
                    auto* creator = built.objects[i]->AddComponent<DynamicCreator>();
                    creator->CreateConfig.Step = d->Step;
                    creator->CreateConfig.WalkableAngle = d->WalkableAngle;
                    creator->ShowColliderName = d->ShowColliderName;
                    built.dynamicCreators.push_back(creator);
                    continue;
                }
                // Step settings, joint settings and map markers are attached but not returned, as
                // BuiltScene lists just the three creators.
                if (const auto* st = std::get_if<StepSettingDesc>(&component)) {
                    built.objects[i]->AddComponent<DynamicCreator_StepSetting>()->Step = st->Step;
                    continue;
                }
                if (const auto* rm = std::get_if<RandomMapCreatorDesc>(&component)) {
                    auto* creator = built.objects[i]->AddComponent<RandomMapCreator>();
                    creator->CreateConfig.Step = rm->Step;
                    creator->CreateConfig.WalkableAngle = rm->WalkableAngle;
                    creator->AutoAlignJointPoint = rm->AutoAlignJointPoint;
                    built.randomMapCreators.push_back(creator);
                    continue;
                }
                if (const auto* js = std::get_if<JointSettingDesc>(&component)) {
                    // The cast does no range check; the parser has already held the number to 0, 1
                    // or 2.
                    built.objects[i]->AddComponent<RandomMapCreator_JointSetting>()->SupportJointMode =
                        static_cast<EJointMode>(js->SupportJointMode);
                    continue;
                }
                if (const auto* m = std::get_if<MapMarkerDesc>(&component)) {
                    GameObject* go = built.objects[i];
                    if (m->kind == MapMarkerDesc::Kind::Group)
                        go->AddComponent<MapEditor::Group>();
                    else if (m->kind == MapMarkerDesc::Kind::Cube)
                        go->AddComponent<MapEditor::Cube>();
                    else
                        go->AddComponent<MapEditor::Cylinder>();
                    continue;
                }
                // The other alternatives have continued by now, so a grid creator remains. A new
                // variant alternative without its own branch would make this std::get throw
                // std::bad_variant_access.
                const auto& g = std::get<GridCreatorDesc>(component);
                auto* creator = built.objects[i]->AddComponent<GridCreator>();
                creator->CreateConfig.StartX = g.StartX;
                creator->CreateConfig.StartZ = g.StartZ;
                creator->CreateConfig.xLen = g.xLen;
                creator->CreateConfig.zLen = g.zLen;
                creator->CreateConfig.Step = g.Step;
                creator->CreateConfig.WalkableAngle = g.WalkableAngle;
                // The index may name an object later than this one, since the first pass has
                // finished. Without an index the component keeps its initial Terrain.
                if (g.terrain) creator->Terrain = built.objects[*g.terrain];
                built.gridCreators.push_back(creator);
            }
        }
        for (std::size_t i = 0; i < description.objects.size(); ++i)
            if (!description.objects[i].active) built.objects[i]->SetActive(false);
    });
    world.LoadScene(description.name);
    return built;
}

}  // namespace GridEditor
