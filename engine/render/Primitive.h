#pragma once
// Primitive shapes as ready-made scene objects.

#include <string>

namespace engine {

class GameObject;

// Numbered as the engine numbers its primitive shapes.
enum class PrimitiveType { Sphere = 0, Cylinder = 2, Cube = 3 };

class Primitive {
public:
    // A new root object in the current world named after the shape ("Sphere",
    // "Cube", "Cylinder"), with a mesh renderer using a fresh default
    // material and a collider: a sphere of radius 0.5 for the sphere, a unit
    // box for the cube, a capsule of radius 0.5 and height 2 for the cylinder
    // (as the cylinder's own height is 2).
    static GameObject* Create(PrimitiveType type);
    // The material new primitives are given a copy of.
    static const char* DefaultMaterialName() { return "Default-Material"; }
};

}  // namespace engine
