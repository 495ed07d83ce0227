/*
 * Computes a screen-shape factor once in Start, stores where each layer begins, and enlarges the
 * layers by that factor. Update then places each layer from its stored start plus the current
 * tilt, so offsets do not add up from frame to frame. Where the gyroscope is not used, gravity
 * keeps its initial 0 and no tilt is added. The two controllers share the helper functions but use
 * different position formulas.
 */
#include "boot/screens/LoginBGController.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/app/Gyroscope.h"
#include "engine/app/Screen.h"
#include "engine/scene/Transform.h"

namespace boot {

// At 1024 by 768 the aspect is about 1.333, so the result is (1.78 - 1.333) * 0.8, about 0.36. A
// portrait 1080 by 1920 gives 1.2175, which is clamped to 1, so the result is 0.8, the largest
// possible. A height of 0 or less returns 0 before the division.
float LoginScreenProportion(int width, int height) {
    if (height <= 0) return 0;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    return std::clamp(1.78f - aspect, 0.0f, 1.0f) * 0.8f;
}

bool StartLoginGyroscope() {
    const auto platform = engine::Application::platform;
    const bool phone =
        platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer;
    if (!engine::Gyroscope::present || !phone) return false;
    engine::Gyroscope::enabled = true;
    engine::Gyroscope::updateInterval = 0.1f;
    return true;
}

}  // namespace boot

// Member pointers let Start and Update treat the separately named fields as one list. The three
// numbers are a, b and c of Layer; layers with c at 0 get no lift from the screen shape.
const LoginBGController::Layer LoginBGController::kLayers[7] = {
    {&LoginBGController::bg00, &LoginBGController::bg00_befX, &LoginBGController::bg00_befScal, 10, 5, 0},
    {&LoginBGController::bg01, &LoginBGController::bg01_befX, &LoginBGController::bg01_befScal, 20, 10, 0.5f},
    {&LoginBGController::bg02, &LoginBGController::bg02_befX, &LoginBGController::bg02_befScal, 30, 15, 1},
    {&LoginBGController::bg03, &LoginBGController::bg03_befX, &LoginBGController::bg03_befScal, 30, 15, 1},
    {&LoginBGController::bg04, &LoginBGController::bg04_befX, &LoginBGController::bg04_befScal, 10, 5, 0},
    {&LoginBGController::bg05, &LoginBGController::bg05_befX, &LoginBGController::bg05_befScal, 20, 10, 0.5f},
    {&LoginBGController::bg06, &LoginBGController::bg06_befX, &LoginBGController::bg06_befScal, 30, 15, 1},
};

void LoginBGController::Start() {
    isDoing = boot::StartLoginGyroscope();
    proportion = boot::LoginScreenProportion(engine::Screen::width, engine::Screen::height);
    for (const Layer& layer : kLayers) {
        engine::GameObject* go = (this->*layer.object).Get();
        if (!go) continue;
        // Update builds on this stored position, so it has to be read before the first move.
        this->*layer.position = go->transform()->localPosition();
        this->*layer.scale = go->transform()->localScale();
        go->transform()->SetLocalScale(this->*layer.scale * (1 + proportion));
    }
}

void LoginBGController::Update() {
    if (isDoing) {
        gravityX = engine::Gyroscope::gravity.x;
        gravityY = engine::Gyroscope::gravity.y;
    }
    for (const Layer& layer : kLayers) {
        engine::GameObject* go = (this->*layer.object).Get();
        if (!go) continue;
        const engine::Vec3& start = this->*layer.position;
        // With start.y 100, gravityY -1, b 10, c 0.5 and proportion 0.4, y becomes 100 - 10 + 20 =
        // 110. The lift scales with start.y, so a layer starting at y 0 is not lifted.
        go->transform()->SetLocalPosition(
            engine::Vec3(start.x + gravityX * layer.a,
                         start.y + gravityY * layer.b + start.y * proportion * layer.c, start.z));
    }
}

// Here the screen factor p multiplies the vertical sway, so at p 0 only gx moves the layer about.
// The z term does not depend on tilt: it is a fixed offset from the start, 1 with the default
// values.
void LoginBgControllerInfo::UpdatePosition(float gx, float gy, float p) {
    if (!target) return;
    target->transform()->SetLocalPosition(lastPosition +
                                          engine::Vec3(gx * proportionScale.x * moveSpeed.x,
                                                       gy * proportionScale.y * p * moveSpeed.y,
                                                       proportionScale.z * moveSpeed.z));
}

void LoginBGController_Array::Start() {
    isDoing = boot::StartLoginGyroscope();
    proportion = boot::LoginScreenProportion(engine::Screen::width, engine::Screen::height);
    for (LoginBgControllerInfo& info : infos) {
        if (!info.target) continue;
        engine::Transform* t = info.target->transform();
        info.lastPosition = t->localPosition();
        info.lastScale = t->localScale();
        // localScale still equals lastScale here, so the sum is lastScale * (1 + proportion), as
        // for the fixed layers.
        t->SetLocalScale(t->localScale() + info.lastScale * proportion);
    }
}

void LoginBGController_Array::Update() {
    if (isDoing) {
        gravityX = engine::Gyroscope::gravity.x;
        gravityY = engine::Gyroscope::gravity.y;
    }
    UpdateTransforms();
}

void LoginBGController_Array::UpdateTransforms() {
    for (LoginBgControllerInfo& info : infos)
        info.UpdatePosition(gravityX, gravityY, proportion);
}
