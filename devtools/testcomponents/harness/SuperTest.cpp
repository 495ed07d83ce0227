/*
 * Polls two keys each frame, with "k" taking precedence if both go down together. The marker goes
 * to a fixed offset turned towards the target, and its distance from the hero is logged.
 */
#include "devtools/testcomponents/harness/SuperTest.h"

#include <cmath>
#include <string>

#include "engine/app/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Primitive.h"
#include "engine/scene/Transform.h"

using engine::Vec3;

// For hostDir (3, 0, 4) and offset (5, 0, 5), l is 5 and the forward pair is (0.6, 0.8), so
// hostPos moves by (7, 0, 1).
Vec3 SuperTest::toWorldOffset(const Vec3& hostPos, const Vec3& hostDir, const Vec3& offset) {
    const float l = std::sqrt(hostDir.x * hostDir.x + hostDir.z * hostDir.z);
    // Also avoids dividing by zero when the target is straight above or below.
    if (l == 0) return hostPos;
    const float fx = hostDir.x / l;
    const float fz = hostDir.z / l;
    return hostPos + Vec3(offset.x * fz + offset.z * fx, 0, offset.z * fz - offset.x * fx);
}

void SuperTest::Update() {
    if (engine::Input::GetKeyDown("k")) {
        if (!hero || !target || !cube) return;
        const Vec3 from = hero->transform()->position();
        const Vec3 p = toWorldOffset(from, target->transform()->position() - from, Vec3(5, 0, 5));
        cube->transform()->SetPosition(p);
        engine::Log::Info(std::to_string(glm::distance(p, from)));
    } else if (engine::Input::GetKeyDown("j")) {
        engine::Log::Info("Cylinder type code: " + std::to_string(static_cast<int>(engine::PrimitiveType::Cylinder)));
        engine::GameObject* go = engine::Primitive::Create(engine::PrimitiveType::Cylinder);
        go->transform()->SetLocalScale(Vec3(1, 0.1f, 1));
    }
}
