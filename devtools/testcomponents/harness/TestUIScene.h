#pragma once
// Outlines, in the editor's gizmo pass, every UI graphic that receives
// pointer ray casts and sits under an enabled canvas at its root.

#include <array>
#include <vector>

#include "engine/gizmo/Gizmos.h"
#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/ui/graphics/Graphic.h"

class TestUIScene : public engine::GameBehaviour, public engine::GizmoDrawer {
public:
    std::array<engine::Vec3, 4> _fourCorners{};  // Corners of the graphic last outlined.

    void OnDrawGizmos() override;

    // The graphics of the current world that can be masked (every UI graphic
    // here), active objects only, in scene order.
    static std::vector<engine::Graphic*> MaskableGraphics();
};
