#pragma once
// An editor component that shows the placement check live: on every gizmo
// pass it checks whether the named shape fits where the object stands (or,
// while a Ctrl key is held, where the mouse points on the grid), draws the
// answer and the shape, and drags the object along with the mouse.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/gizmo/Gizmos.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Object.h"

namespace Brisel {

class GridApi;

class GridArrangeDebug : public engine::GameBehaviour, public engine::GizmoDrawer {
public:
    // The facade checked against: the grid loader's live grid (null: nothing
    // is checked or drawn).
    static inline std::function<GridApi*()> LiveApi;

    void OnDrawGizmos() override { ApplyArrange(); }
    void ApplyArrange();
    // True while either Ctrl key is held.
    bool isFollowMouseMove() const;

    std::int64_t uuid = 0;                   // The object being placed (its own shape never blocks it).
    std::string colliderName;                // Shape checked; unknown names draw nothing.
    float gridSizeRate = 0.6f;               // Box width as a fraction of the shape's cell size.
    float resultHeight = 100;                // Height of the answer's pole.
    engine::Ref<engine::Camera> mainCamera;  // Mouse rays start here; the main camera when unset.
    bool stopWhenArrangeConflict = false;    // Do not follow the mouse onto places that do not fit.
    engine::Vec3 result{0.0f};               // Where the last check put the shape.
    bool showColliderShape = true;           // Draw the shape's slabs at the object.
    std::vector<std::string> colliderNames;  // Names of the shared shapes, filled on first use.
};

}  // namespace Brisel
