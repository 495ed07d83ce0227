/*
 * Turns the touches of a frame into a new position, rotation or scale of the object. Update
 * chooses the handler from the finger count and the script's flags. Move works from the current
 * touch alone, while TwoFingers compares with touch0 and touch1, which it stores for the next
 * frame.
 */
#include "presentation/touch/TouchObj.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace BriselAR {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kPi = 3.1415927f;

}  // namespace

void TouchObj::RemapAfterClone(const engine::CloneMap& map) {
    lookCamera = map.Remap(lookCamera);
}

void TouchObj::Update() {
    const int count = engine::Input::touchCount();
    if (count == 0) return;
    const engine::Touch first = engine::Input::GetTouch(0);
    if (engine::Input::IsPointerOverUI(first.fingerId)) return;
    if (canMove && count == 1)
        Move(first);
    else if (canScale && count >= 2)
        TwoFingers(first, engine::Input::GetTouch(1));
}

void TouchObj::Move(const engine::Touch& touch) {
    engine::Camera* camera = lookCamera.Get();
    if (!camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(Vec3(touch.position, 0.0f));
    // A ray (nearly) parallel to the plane meets it far away rather than never.
    float dy = ray.direction.y;
    if (std::fabs(dy) < 0.0001f) dy = (dy < 0.0f ? -1.0f : 1.0f) * 0.0001f;
    engine::Transform* t = transform();
    // Solves origin.y + dy * distance = height of the object: from height 10 down to 0 with dy =
    // -0.5 the distance is 20.
    const float distance = (t->position().y - ray.origin.y) / dy;
    t->SetPosition(ray.origin + ray.direction * distance);
}

void TouchObj::TwoFingers(const engine::Touch& t0, const engine::Touch& t1) {
    // The frame in which the second finger lands only records both touches, as there is no earlier
    // distance to compare with.
    if (t1.phase == engine::TouchPhase::Began) {
        touch0 = t0;
        touch1 = t1;
        return;
    }
    engine::Transform* t = transform();
    const float current = glm::length(t0.position - t1.position);
    float previous = glm::length(touch0.position - touch1.position);
    // Keeps the division below away from zero; the negated test catches NaN too.
    if (!(previous > 0.00001f)) previous = 0.00001f;
    if (canRotate && glm::dot(t0.position - touch0.position, t1.position - touch1.position) > 0.0f) {
        t->Rotate(Vec3(0.0f, touch0.deltaPosition.x / kPi, 0.0f), engine::Space::Self);
    } else {
        t->SetLocalScale(t->localScale() * (current / previous));
    }
    const float sx = t->localScale().x;
    if (sx < kMinScale)
        t->SetLocalScale(Vec3(kMinScale));
    else if (sx > kMaxScale)
        t->SetLocalScale(Vec3(kMaxScale));
    touch0 = t0;
    touch1 = t1;
}

}  // namespace BriselAR
