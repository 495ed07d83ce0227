#pragma once
// The player's camera rig as a scene builds it, on a 1920 x 1080 screen of
// 320 dpi: the root "RpgCharacterController" with both controllers, its
// camera on the child "Main Camera", a player and a UI joystick (centre at
// (200, 200)) with a knob. Frames run at a fixed 0.1 s; touches are
// injected through the engine's input.

#include <memory>

#include "engine/app/Input.h"
#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "presentation/rig/RpgCameraController.h"
#include "presentation/rig/RpgCharacterController.h"
#include "presentation/rig/RpgJoystick.h"

namespace prestest {

struct Rig {
    Rig() {
        engine::Screen::width = 1920;
        engine::Screen::height = 1080;
        engine::Screen::dpi = 320;
        engine::Input::Reset();
        root = world.CreateGameObject("RpgCharacterController");
        engine::GameObject* camObject = world.CreateGameObject("Main Camera");
        camObject->transform()->SetParent(root->transform(), false);
        camera = camObject->AddComponent<engine::Camera>();
        player = world.CreateGameObject("hero")->transform();
        engine::GameObject* pad = world.CreateGameObject("Joystick", std::make_unique<engine::RectTransform>());
        static_cast<engine::RectTransform*>(pad->transform())->SetAnchoredPosition(engine::Vec2(200, 200));
        knob = world.CreateGameObject("Knob", std::make_unique<engine::RectTransform>());
        knob->transform()->SetParent(pad->transform(), false);
        joystick = pad->AddComponent<RpgJoystick>();
        joystick->Handler = knob;
        character = root->AddComponent<RpgCharacterController>();
        character->AttachedCamera = camera;
        character->Player = player;
        character->Joystick = joystick;
        controller = root->AddComponent<RpgCameraController>();
    }
    ~Rig() {
        engine::Input::Reset();
        engine::Screen::Reset();
        engine::Settings::Remove(RpgCameraController::kFallbackDpiSetting);
    }

    void Frame(float dt = 0.1f) { world.Tick(dt); }
    // A pointer event of the joystick's finger at a screen point.
    static engine::PointerEventData Pointer(engine::Vec2 position, int finger = 1) {
        engine::PointerEventData e;
        e.position = position;
        e.pointerId = finger;
        return e;
    }
    engine::Vec2 Centre() const { return joystick->center; }
    float CameraYaw() const { return camera->transform()->eulerAngles().y; }

    engine::World world;
    engine::GameObject* root = nullptr;
    engine::Camera* camera = nullptr;
    engine::Transform* player = nullptr;
    engine::GameObject* knob = nullptr;
    RpgJoystick* joystick = nullptr;
    RpgCharacterController* character = nullptr;
    RpgCameraController* controller = nullptr;
};

}  // namespace prestest
