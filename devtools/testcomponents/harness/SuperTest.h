#pragma once
// Key "k" puts a marker at an offset in the hero's horizontal frame; key
// "j" creates a flat cylinder.

#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"

class SuperTest : public engine::GameBehaviour {
public:
    engine::GameObject* hero = nullptr;    // The host; set in the scene.
    engine::GameObject* target = nullptr;  // Gives the host's direction; set in the scene.
    engine::GameObject* cube = nullptr;    // The marker moved; set in the scene.

    void Update() override;

    // offset.z along the host's horizontal direction, offset.x to its right;
    // offset.y is ignored. A direction without a horizontal part gives hostPos.
    static engine::Vec3 toWorldOffset(const engine::Vec3& hostPos, const engine::Vec3& hostDir,
                                      const engine::Vec3& offset);
};
