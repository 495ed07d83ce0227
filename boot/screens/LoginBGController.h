#pragma once
// Gyroscope parallax for the layered login background: each layer moves with
// the device's tilt, and narrow screens get larger, lifted layers so the
// picture still fills them. LoginBGController drives seven fixed layers;
// LoginBGController_Array any number described by LoginBgControllerInfo.

#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace boot {
// clamp(1.78 - width / height, 0, 1) * 0.8: 0 on screens at least 1.78 times
// as wide as high, growing on narrower ones.
float LoginScreenProportion(int width, int height);
// The device has a gyroscope and is a phone platform: then it is switched on.
bool StartLoginGyroscope();
}  // namespace boot

class LoginBGController : public engine::GameBehaviour {
public:
    engine::Ref<engine::GameObject> bg00, bg01, bg02, bg03, bg04, bg05, bg06;  // The layers.
    engine::Vec3 bg00_befX{0}, bg01_befX{0}, bg02_befX{0}, bg03_befX{0}, bg04_befX{0}, bg05_befX{0},
        bg06_befX{0};  // Local positions at start.
    engine::Vec3 bg00_befScal{1}, bg01_befScal{1}, bg02_befScal{1}, bg03_befScal{1}, bg04_befScal{1},
        bg05_befScal{1}, bg06_befScal{1};  // Local scales at start.
    bool isDoing = false;                  // The gyroscope is used.
    float gravityX = 0;                    // Last gravity reading.
    float gravityY = 0;
    float proportion = 0;  // Screen-shape factor.

    void Start() override;
    void Update() override;

private:
    struct Layer {
        engine::Ref<engine::GameObject> LoginBGController::*object;
        engine::Vec3 LoginBGController::*position;
        engine::Vec3 LoginBGController::*scale;
        float a, b, c;  // Sideways, vertical and screen-lift factors.
    };
    static const Layer kLayers[7];
};

struct LoginBgControllerInfo {
    engine::Ref<engine::GameObject> target;  // The layer object.
    engine::Vec3 lastPosition{0};            // Its local position at start.
    engine::Vec3 lastScale{1};               // Its local scale at start.
    engine::Vec3 proportionScale{1, 1, 1};   // Per-axis factors.
    engine::Vec3 moveSpeed{10, 5, 1};        // Per-axis speeds.

    void UpdatePosition(float gravityX, float gravityY, float proportion);
};

class LoginBGController_Array : public engine::GameBehaviour {
public:
    std::vector<LoginBgControllerInfo> infos;  // The layers.
    bool isDoing = false;
    float gravityX = 0;
    float gravityY = 0;
    float proportion = 0;

    void Start() override;
    void Update() override;
    void UpdateTransforms();
};
