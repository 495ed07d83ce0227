#pragma once
// Editor gizmos: what developer components draw into the editor's scene view.
// Headless, the drawing is recorded (shape, colour, placement) so that tests
// and tools can read it back. Shapes are given in the space of the gizmo
// matrix (the world while it is the identity); each command keeps the matrix
// it was drawn through. Components opt in by implementing GizmoDrawer;
// World::DrawGizmos runs them, and only in the editor (never inside Tick).
// Objects picked in the editor (Selection) get a second, selected pass.

#include <vector>

#include "engine/scene/Object.h"

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

enum class GizmoShape { Cube, WireCube, Line, Sphere, WireSphere };

struct GizmoCommand {
    GizmoShape shape;   // What was drawn.
    Color color;        // Gizmos::color at the time of the call.
    Vec3 a;             // Centre (boxes, spheres) or start (lines).
    Vec3 b;             // Size (boxes) or end (lines); unused for spheres.
    float radius;       // Sphere radius; 0 otherwise.
    Mat4 matrix{1.0f};  // Gizmos::matrix at the time of the call: a and b are in its space.

    // A point of the shape (a, b or a point computed from them) in world space.
    Vec3 World(const Vec3& p) const { return Vec3(matrix * Vec4(p, 1.0f)); }
};

class Gizmos {
public:
    // Colour of the next shapes; reset to white before each component draws.
    static inline Color color = Color::white();
    // Space of the next shapes: drawers that draw in an object's local space
    // save it, set it to the transform's localToWorldMatrix and put it back.
    // Reset to the identity before each component draws.
    static inline Mat4 matrix{1.0f};

    static void DrawCube(const Vec3& center, const Vec3& size);
    static void DrawWireCube(const Vec3& center, const Vec3& size);
    static void DrawLine(const Vec3& from, const Vec3& to);
    static void DrawSphere(const Vec3& center, float radius);
    static void DrawWireSphere(const Vec3& center, float radius);

    // Everything drawn since the last Clear (World::DrawGizmos clears first).
    static const std::vector<GizmoCommand>& Commands();
    static void Clear();
};

// The gizmo hooks of a component. In each pass a drawer's OnDrawGizmos runs
// and then, when its object or one of the object's ancestors is selected,
// its OnDrawGizmosSelected.
class GizmoDrawer {
public:
    virtual ~GizmoDrawer() = default;
    virtual void OnDrawGizmos() {}
    virtual void OnDrawGizmosSelected() {}
};

class GameObject;

// The objects picked in the editor. Destroyed objects drop out by themselves.
class Selection {
public:
    static void Set(const std::vector<GameObject*>& objects);
    static void Add(GameObject* object);
    static void Clear();
    static std::vector<GameObject*> objects();
    // The object itself or one of its ancestors is selected.
    static bool IsSelectedOrBelowSelected(const GameObject* object);

private:
    static inline std::vector<Ref<GameObject>> selected_;  // In the order picked.
};

}  // namespace engine
