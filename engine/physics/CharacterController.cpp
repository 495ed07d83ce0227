/*
 * SimpleMove stores the whole velocity, y included, yet shifts the object only in x and z.
 */
#include "engine/physics/CharacterController.h"

#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

bool CharacterController::SimpleMove(const Vec3& speed) {
    velocity = speed;
    ++moveCount;
    if (Transform* t = transform()) t->SetPosition(t->position() + Vec3(speed.x, 0.0f, speed.z) * Time::deltaTime());
    return true;
}

}  // namespace engine
