/*
 * Checks on each gizmo pass whether a named shape may stand at a position and draws the verdict.
 * The position comes from the object or, while Ctrl is held, from a mouse ray against the grid; it
 * is checked, the answer is drawn, and only then may the object move. The shape's slabs come last,
 * so they appear at the new place.
 */
#include "grid/debug/GridArrangeDebug.h"

#include <cmath>

#include "engine/app/Input.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/scene/Transform.h"
#include "grid/model/CoordinateUtils.h"
#include "grid/GridApi.h"
#include "grid/files/GridLoader.h"
#include "grid/model/GridScene.h"

namespace Brisel {

using engine::Color;
using engine::Gizmos;
using engine::Vec3;

namespace {

constexpr float kAgentHeight = 0.5f;  // Height the check is made with.
constexpr float kRayLength = 100;     // Reach of the mouse ray.
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color kYellow{1, 0.92f, 0.016f, 1};

}  // namespace

bool GridArrangeDebug::isFollowMouseMove() const {
    return engine::Input::GetKey(engine::KeyCode::LeftControl) ||
           engine::Input::GetKey(engine::KeyCode::RightControl);
}

void GridArrangeDebug::ApplyArrange() {
    if (!mainCamera) mainCamera = engine::Camera::main();
    GridApi* api = LiveApi ? LiveApi() : nullptr;
    if (!api || !api->scene || !api->scene->staticMap) return;
    // Runs before the name lookup, so the list of choices fills even while colliderName is still
    // unknown.
    if (colliderNames.empty() && GridLoader::colliderMap)
        for (const auto& entry : *GridLoader::colliderMap)
            colliderNames.push_back(entry.first);
    const std::shared_ptr<const DynamicCollider> shape = GridLoader::GetDynamicCollider(colliderName);
    if (!shape) return;

    engine::Transform* self = transform();
    const bool following = isFollowMouseMove();
    Vec3 position = self->position();
    if (following) {
        // Without a camera, or when the ray misses the grid, the object's own position is checked
        // instead.
        if (engine::Camera* camera = mainCamera.Get()) {
            const engine::Ray ray = camera->ScreenPointToRay(engine::Input::mousePosition());
            Vec3 hit(0.0f);
            if (api->GetRaycastPointByArrange(uuid, ray.origin, ray.direction, kRayLength, hit))
                position = hit;
        }
    }
    const Vec3 forward = self->forward();
    const bool ok = api->CanArrangeAt(uuid, colliderName, kAgentHeight, position, forward, result);

    const float step = shape->collider.step;
    const float width = gridSizeRate * step;
    // A green box with a grey pole means the shape fits, a red box with a yellow pole that it does
    // not. Both are drawn at result, whatever the verdict.
    Gizmos::color = ok ? Color::green() : Color::red();
    Gizmos::DrawCube(result, Vec3(width, 0.5f, width));
    Gizmos::color = ok ? kGrey : kYellow;
    Gizmos::DrawCube(result, Vec3(width * 0.5f, resultHeight, width * 0.5f));

    // The object goes to the checked position, not to result.
    if (following && (ok || !stopWhenArrangeConflict)) self->SetPosition(position);

    if (!showColliderShape) return;
    const Vec3 own = self->position();
    // Heading around the vertical axis, in radians: a forward of (0, 0, 1) gives 0 and (1, 0, 0)
    // gives pi/2.
    const float yaw = std::atan2(forward.x, forward.z);
    Gizmos::color = Color::blue();
    for (int i = 0; i < shape->collider.gridCountX; ++i)
        for (int j = 0; j < shape->collider.gridCountZ; ++j) {
            const Vec3 p = CoordinateUtils::ToWorldSpace(step * static_cast<float>(i) + shape->anchor.x,
                                                         step * static_cast<float>(j) + shape->anchor.z,
                                                         own.x, own.z, yaw);
            // Slab heights are relative to the anchor. With the object at height 10, anchor.y 0.5
            // and a slab from 0 to 1, the box is centred at 10 and is 1 high.
            for (const DynamicCube& cube : shape->collider.GetCubeArray(i, j))
                Gizmos::DrawCube(Vec3(p.x, own.y + (cube.topY + cube.bottomY) / 2 - shape->anchor.y, p.z),
                                 Vec3(width, cube.topY - cube.bottomY, width));
        }
}

}  // namespace Brisel
