#pragma once
// A developer component that draws the live grid world around its object as
// solid boxes whenever the editor draws gizmos: static slabs by region, one
// column, the placed dynamic shapes, or the holes. Nothing in the game
// calls it.

#include <functional>

#include "engine/gizmo/Gizmos.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"

namespace Brisel {

class GridScene;

enum class ShowType { Static = 0, DynamicCollider = 1, Point = 2, Invalid = 3 };

class GridDebug : public engine::GameBehaviour, public engine::GizmoDrawer {
public:
    // The ten region colours, in order.
    static const engine::Color palette[10];

    // The world drawn: the grid loader's live scene (null: nothing is drawn).
    static inline std::function<GridScene*()> LiveScene;

    void OnDrawGizmos() override;
    // The drawing itself around the world point c.
    void Draw(GridScene& scene, const engine::Vec3& c) const;

    engine::Vec3 offset{0.0f};             // Point drawn around, in the object's frame.
    ShowType showType = ShowType::Static;  // What to draw.
    bool onlyGround = false;               // Non-mainland slabs as 0.2 plates at their bottom.
    float radius = 20;                     // Reach around the point.
    float minY = 0;                        // Boxes whose top is below it are skipped.
    float gridSizeRate = 0.6f;             // Box width as a fraction of the cell size.
    float gridHeightRate = 0.1f;           // Drawn thickness of mainland slabs.

private:
    void Box(float x, float z, float top, float bottom, float width) const;
    void Slab(float x, float z, std::uint8_t mask, float top, float bottom, float mainlandThickness,
              float width) const;
};

}  // namespace Brisel
