/*
 * Builds a primitive as a game object with a mesh renderer and a matching collider. No MeshFilter
 * is added here, so a mesh to draw has to be attached separately.
 */
#include "engine/render/Primitive.h"

#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

GameObject* Primitive::Create(PrimitiveType type) {
    const char* name = type == PrimitiveType::Sphere ? "Sphere" : type == PrimitiveType::Cylinder ? "Cylinder" : "Cube";
    GameObject* go = GameObject::Create(name);
    auto* renderer = go->AddComponent<MeshRenderer>();
    // Each primitive gets its own Material object, so changing one primitive's shared material
    // does not alter the others.
    renderer->SetSharedMaterial(std::make_shared<Material>(DefaultMaterialName()));
    switch (type) {
        case PrimitiveType::Sphere:
            go->AddComponent<SphereCollider>()->SetRadius(0.5f);
            break;
        case PrimitiveType::Cylinder: {
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.5f);
            capsule->SetHeight(2.0f);
            break;
        }
        case PrimitiveType::Cube:
            // The box keeps the size BoxCollider starts with.
            go->AddComponent<BoxCollider>();
            break;
    }
    return go;
}

}  // namespace engine
