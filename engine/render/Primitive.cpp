#include "engine/render/Primitive.h"

#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

GameObject* Primitive::Create(PrimitiveType type) {
    const bool cylinder = type == PrimitiveType::Cylinder;
    GameObject* go = GameObject::Create(cylinder ? "Cylinder" : "Cube");
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(std::make_shared<Material>(DefaultMaterialName()));
    if (cylinder) {
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2.0f);
    } else {
        go->AddComponent<BoxCollider>();
    }
    return go;
}

}  // namespace engine
