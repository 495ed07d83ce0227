#pragma once
// The preview scene of the headless tool (`effecttool play`), built in code
// as the editor's preview scene is laid out:
//
//   RpgCharacterController   (RpgCharacterController, RpgCameraController,
//     Main Camera              AutoAttachRpgController: its Player is the
//                              attacker from the first frame) with the camera
//   defencersContainer       three dummy targets, each a drawn cube with a
//     dummy1 dummy2 dummy3     box collider on the layer "Hero"
//   the effect cutscene      made by the reader, the attacker at the origin
//
// The asset store holds the zone models of the tool's folder (a cube and the
// cylinders of every angle) and the attacker's template. The effect
// templates an effect file names ("path" and "dieSfxPath" of its
// "CreateObj" elements) stand in as empty objects with a particle system,
// so effect objects and missiles are made and flown; other assets (shake
// and camera-animation data, audio clips) stay missing.

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace Effector::Preview {

// The unit cube (centred on its object), drawn by a mesh filter and a mesh
// renderer added to `go`: the stand-in shape of zone models and dummies.
engine::GameObject* DrawUnitCube(engine::GameObject* go);

struct PreviewScene {
    engine::GameObject* rig = nullptr;               // "RpgCharacterController".
    engine::GameObject* camera = nullptr;            // Its "Main Camera".
    engine::GameObject* attackerTemplate = nullptr;  // Registered; the reader instantiates it.
    std::vector<engine::GameObject*> dummies;        // Children of "defencersContainer", in order.
};

// The templates an effect document names, as project paths ("assets/" + path).
std::vector<std::string> EffectTemplatePaths(const pugi::xml_document& document);

// Builds the scene in `world`, with stand-ins for the templates `document` names.
PreviewScene BuildPreviewScene(engine::World& world, const pugi::xml_document& document);

}  // namespace Effector::Preview
