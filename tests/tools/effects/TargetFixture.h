#pragma once
// A preview scene for the target and hint nodes: an effect 1001 "fire" on an
// attacker, the zone models registered where the track group looks for them
// (each a unit cube mesh with its renderer), and dummy targets under
// "defencersContainer" with colliders on the layer "Hero" near some of them.

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/xml/Xml.h"
#include "tests/tools/effects/EffectFixture.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/preview/PreviewScene.h"
#include "tools/effects/tree/EffectorAction.h"

namespace effecttest {

class PreviewTest : public EffectTest {
protected:
    PreviewTest() {
        MakeEffect();
        for (const char* model : {"cube.prefab", "cylinder360.fbx", "cylinder90.fbx", "cylinder180.fbx"})
            Drawn(Template(std::string("Assets/Tools/EffectEditor/res/models/") + model, model));
    }

    // A unit cube mesh (centred on its object) drawn by a mesh renderer.
    static engine::GameObject* Drawn(engine::GameObject* go) { return Effector::Preview::DrawUnitCube(go); }

    // Dummies named dummy0.. at the positions, drawn as unit cubes, under
    // "defencersContainer", then a child without any renderer.
    void MakeDummies(const std::vector<engine::Vec3>& at) {
        container = world.CreateGameObject("defencersContainer");
        for (std::size_t i = 0; i < at.size(); ++i) {
            engine::GameObject* d = Drawn(world.CreateGameObject("dummy" + std::to_string(i)));
            d->transform()->SetParent(container->transform(), false);
            d->transform()->SetPosition(at[i]);
        }
        world.CreateGameObject("bare")->transform()->SetParent(container->transform(), false);
    }
    // A unit box collider on the layer "Hero".
    engine::GameObject* HeroBody(const engine::Vec3& at) {
        engine::GameObject* body = world.CreateGameObject("hero body");
        body->SetLayer(engine::LayerMask::NameToLayer("Hero"));
        body->transform()->SetPosition(at);
        body->AddComponent<engine::BoxCollider>();
        return body;
    }

    // The node's element as the save writes it, in `doc`.
    pugi::xml_node Written(Effector::EffectorAction& node) {
        doc.reset();
        return node.ToXML(doc);
    }
    // The element's attribute names in order, joined by blanks.
    static std::string Names(const pugi::xml_node& e) {
        std::string out;
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
            out += (out.empty() ? "" : " ") + std::string(a.name());
        return out;
    }
    // A node read from the element markup below `parent`.
    template <class T>
    T* Read(const std::string& markup, Effector::EffectorAction* parent) {
        readDoc.reset();
        engine::ParseXml(readDoc, markup, "test.xml");
        return dynamic_cast<T*>(Effector::EffectorAction::CreateFromXML(parent, nullptr, readDoc.first_child()));
    }

    engine::GameObject* container = nullptr;  // "defencersContainer", once made.
    pugi::xml_document doc;                   // Of Written.
    pugi::xml_document readDoc;               // Of Read.
};

}  // namespace effecttest
