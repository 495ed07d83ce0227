/*
 * Builds the marker objects that stand for map elements in the editor's scene. Points, cubes and
 * cylinders are instanced from templates by FromTemplate, given their marker component, put under
 * the parent and then placed; groups are plain objects made in the current world. The marker
 * components and scales set here are what MapEditor reads back when it parses the hierarchy.
 * Placement depends on the relative mode shared through MapEditor's static fields.
 */
#include "tools/world/mapeditor/MapElemFactory.h"

#include <stdexcept>

#include "core/scene/TransformUtils.h"
#include "engine/resources/Prefabs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "tools/world/mapeditor/MapEditor.h"
#include "tools/world/mapeditor/MapMarkers.h"

namespace MapEditor {
namespace {

// Both conditions are needed: with the mode on but no frame set, placement falls back to world
// coordinates.
bool Relative() { return MapEditor::UseRelative && MapEditor::relativeTrans != nullptr; }

// A missing store and a missing template both end in the exception, so callers use the result
// without a null check.
engine::GameObject* FromTemplate(std::string_view path, const std::string& id) {
    engine::Prefabs* prefabs = engine::Prefabs::Current();
    engine::GameObject* go = prefabs ? prefabs->Instantiate(path) : nullptr;
    if (!go) throw std::runtime_error("no object template at " + std::string(path));
    go->SetName(id);
    go->SetTag(std::string(MapElemFactory::TAG_EDITOR_ONLY));
    return go;
}

// Turns degrees about the y axis into a rotation; 90 becomes about 1.571 radians.
engine::Quat Facing(float degrees) { return engine::Quat(glm::radians(engine::Vec3(0.0f, degrees, 0.0f))); }

// Reverses the InverseTransformPoint that the parser applies to region centres.
engine::Vec3 ToWorld(const engine::Vec3& p) { return Relative() ? MapEditor::relativeTrans->TransformPoint(p) : p; }

}  // namespace

engine::GameObject* MapElemFactory::CreateGroup(const std::string& id, engine::Transform* parent) {
    engine::World* world = engine::World::Current();
    if (!world) throw std::runtime_error("no world to create the group " + id + " in");
    engine::GameObject* go = world->CreateGameObject(id);
    go->SetTag(std::string(TAG_EDITOR_ONLY));
    go->AddComponent<Group>();
    Utils::TransformUtils::ResetTransform(go->transform(), parent);
    return go;
}

engine::GameObject* MapElemFactory::CreatePoint(const std::string& id, const engine::Vec3& position, float facing,
                                                engine::Transform* parent) {
    engine::GameObject* go = FromTemplate(PointTemplate, id);
    go->AddComponent<Point>();
    engine::Transform* t = go->transform();
    // In relative mode the position is used as it is, as a local position under the parent.
    // Otherwise it is a world position.
    if (Relative()) {
        t->SetParent(parent, false);
        t->SetLocalPosition(position);
    } else {
        t->SetParent(parent, true);
        t->SetPosition(position);
    }
    t->SetLocalRotation(Facing(facing));
    t->SetLocalScale(engine::Vec3(0.5f));
    return go;
}

engine::GameObject* MapElemFactory::CreateCube(const std::string& id, const engine::Vec3& position,
                                               const engine::Vec3& scale, float facing, engine::Transform* parent) {
    engine::GameObject* go = FromTemplate(CubeTemplate, id);
    go->AddComponent<Cube>();
    engine::Transform* t = go->transform();
    // The parent is set before the world position, so that the parent's own transform does not
    // shift the result.
    t->SetParent(parent, true);
    t->SetPosition(ToWorld(position));
    // The facing is local to the parent, as is the angle the parser reads for a cube.
    t->SetLocalRotation(Facing(facing));
    t->SetLocalScale(scale);
    return go;
}

engine::GameObject* MapElemFactory::CreateCylinder(const std::string& id, const engine::Vec3& center, float radius,
                                                   float height, engine::Transform* parent) {
    engine::GameObject* go = FromTemplate(CylinderTemplate, id);
    go->AddComponent<Cylinder>();
    engine::Transform* t = go->transform();
    t->SetParent(parent, true);
    t->SetPosition(ToWorld(center));
    // Identity, with w first. A cylinder has no facing parameter, and the parser writes no
    // direction for one.
    t->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    // The scale holds diameters: radius 3 gives 6 on x and z, which the parser halves again.
    t->SetLocalScale(engine::Vec3(2 * radius, height, 2 * radius));
    return go;
}

}  // namespace MapEditor
