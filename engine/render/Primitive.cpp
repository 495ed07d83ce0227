#include "engine/render/Primitive.h"

#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

GameObject* Primitive::Create(PrimitiveType type) {
    (void)type;  // only the cube exists so far
    GameObject* go = GameObject::Create("Cube");
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(std::make_shared<Material>(DefaultMaterialName()));
    go->AddComponent<BoxCollider>();
    return go;
}

}  // namespace engine
