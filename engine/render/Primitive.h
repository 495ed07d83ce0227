#pragma once
// Primitive shapes as ready-made scene objects.

#include <string>

namespace engine {

class GameObject;

enum class PrimitiveType { Cube };

class Primitive {
public:
    // A new root object in the current world named after the shape ("Cube"),
    // with a mesh renderer using a fresh default material and a unit box
    // collider.
    static GameObject* Create(PrimitiveType type);
    // The material new primitives are given a copy of.
    static const char* DefaultMaterialName() { return "Default-Material"; }
};

}  // namespace engine
