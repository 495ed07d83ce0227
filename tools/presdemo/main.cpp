// presdemo rig [--frames N]
// presdemo shake
// presdemo effects
// presdemo weather [--seconds N]
// presdemo all [--frames N]
//
// rig: runs the player's camera rig headless on a 1920 x 1080 screen of 320
// dpi, at 30 frames a second, with a fixed script of touches: the joystick
// walks the player, a second finger orbits the camera beside it, two fingers
// pinch, one finger tilts the camera, then the player turns and the camera
// follows by itself. Prints the player's position and the camera's pose
// after every frame.
//
// shake: two overlapping round shakes on the rig camera (the second starts
// while the first runs; the camera is put back and its controller switched
// on when the last one ends), then a noise shake of a camera pivot played as
// a timed action. Prints the camera position or the pivot's angles per
// frame and the restored pose at the end.
//
// effects: one frame of each camera image effect on a 1920 x 1080 screen,
// printing its draw log (sizes, passes, material values) and the temporary
// textures left out (see EffectsDemo.cpp).
//
// weather: a day cycle of 20 units at 10 frames a second with distinct fog,
// ambient and height-fog colours per phase. Prints each phase change and,
// at each colour refresh, the blended fog colour and distances, the ambient
// light and the three shared height-fog colours.
//
// all: the rig, a day cycle, a shadow and a short cutscene together (see
// AllDemo.cpp).

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/app/Input.h"
#include "engine/cli/CommandLine.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/timeline/TimedActionDriver.h"
#include "engine/text/NumberText.h"
#include "engine/ui/RectTransform.h"
#include "presentation/atmosphere/WeatherSystem.h"
#include "presentation/rig/RpgCameraController.h"
#include "presentation/rig/RpgCharacterController.h"
#include "presentation/rig/RpgJoystick.h"
#include "presentation/shake/CameraRoundShaker.h"
#include "presentation/shake/ShakeAction.h"
#include "tools/presdemo/AllDemo.h"
#include "tools/presdemo/EffectsDemo.h"

namespace {

using engine::Input;
using engine::Vec2;
using engine::Vec3;

// Three decimals, with no "-0.000".
std::string Num(float v) {
    return engine::FixedText(v, 3);
}

std::string Vec(const Vec3& v) {
    return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")";
}

struct RigScene {
    RigScene() {
        engine::Screen::width = 1920;
        engine::Screen::height = 1080;
        engine::Screen::dpi = 320;
        engine::GameObject* root = world.CreateGameObject("RpgCharacterController");
        engine::GameObject* camObject = world.CreateGameObject("Main Camera");
        camObject->transform()->SetParent(root->transform(), false);
        camera = camObject->AddComponent<engine::Camera>();
        player = world.CreateGameObject("Player")->transform();
        engine::GameObject* pad = world.CreateGameObject("Joystick", std::make_unique<engine::RectTransform>());
        static_cast<engine::RectTransform*>(pad->transform())->SetAnchoredPosition(Vec2(200, 200));
        joystick = pad->AddComponent<RpgJoystick>();
        auto* character = root->AddComponent<RpgCharacterController>();
        character->AttachedCamera = camera;
        character->Player = player;
        character->Joystick = joystick;
        controller = root->AddComponent<RpgCameraController>();
    }

    // The touches of frame f (1-based), injected before it runs.
    void Script(int f) {
        engine::PointerEventData stick;
        stick.pointerId = 1;
        if (f == 5) Input::BeginTouch(1, Vec2(200, 200));
        if (f >= 5 && f <= 30) {  // push the stick up and a little right
            stick.position = Vec2(220, 260);
            Input::MoveTouch(1, stick.position);
            f == 5 ? joystick->OnPointerDown(stick) : joystick->OnDrag(stick);
        }
        if (f == 31) {
            joystick->OnPointerUp(stick);
            Input::EndTouch(1);
        }
        if (f == 10) Input::BeginTouch(2, Vec2(1200, 500));
        if (f > 10 && f <= 25) Input::MoveTouch(2, Vec2(1200.0f + 8.0f * (f - 10), 500));  // orbit right
        if (f == 26) Input::EndTouch(2);
        if (f == 35) {
            Input::BeginTouch(3, Vec2(900, 500));
            Input::BeginTouch(4, Vec2(1000, 500));
        }
        if (f > 35 && f <= 45) {  // spread: closer
            Input::MoveTouch(3, Vec2(900.0f - 2.0f * (f - 35), 500));
            Input::MoveTouch(4, Vec2(1000.0f + 2.0f * (f - 35), 500));
        }
        if (f == 46) {
            Input::EndTouch(3);
            Input::EndTouch(4);
        }
        if (f == 50) Input::BeginTouch(5, Vec2(960, 300));
        if (f > 50 && f <= 58) Input::MoveTouch(5, Vec2(960, 300.0f + 12.0f * (f - 50)));  // up: lower the camera
        if (f == 59) Input::EndTouch(5);
        if (f == 60) {
            controller->AutoFollowTarget = true;
            player->SetEulerAngles(player->eulerAngles() + Vec3(0, 90, 0));
        }
    }

    engine::World world;
    engine::Camera* camera = nullptr;
    engine::Transform* player = nullptr;
    RpgJoystick* joystick = nullptr;
    RpgCameraController* controller = nullptr;
};

int RunRig(int frames) {
    engine::Log::SetStderr(false);
    RigScene scene;
    for (int f = 1; f <= frames; ++f) {
        scene.Script(f);
        scene.world.Tick(1.0f / 30.0f);
        const engine::Transform* cam = scene.camera->transform();
        std::printf("frame %d player %s camera %s euler %s\n", f, Vec(scene.player->position()).c_str(),
                    Vec(cam->position()).c_str(), Vec(cam->eulerAngles()).c_str());
    }
    return 0;
}

// An angle read back in [0, 360) as the signed angle it was set from.
float Signed(float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

int RunShake() {
    engine::Log::SetStderr(false);
    constexpr float dt = 1.0f / 30.0f;
    engine::World world;
    engine::GameObject* root = world.CreateGameObject("RpgCharacterController");
    auto* controller = root->AddComponent<RpgCameraController>();
    engine::GameObject* camObject = world.CreateGameObject("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform()->SetParent(root->transform(), false);
    camObject->AddComponent<engine::Camera>();
    engine::Transform* cam = camObject->transform();
    cam->SetPosition(Vec3(0, 2, -5));
    world.Tick(dt);

    // Round shakes: the effects switch the controller off, add a shaker to
    // the camera and start it; a second one joins after four frames.
    const char* onOff[] = {"off", "on"};
    controller->SetEnabled(false);
    std::printf("round start camera %s\n", Vec(cam->position()).c_str());
    camObject->AddComponent<Effector::CameraRoundShaker>()->SetDataAndStart(3.0f, 0.5f, 2.0f, Vec3(1, 0, 0), cam,
                                                                            0.2f, 0.3f);
    for (int f = 1; f <= 40; ++f) {
        if (f == 5)
            camObject->AddComponent<Effector::CameraRoundShaker>()->SetDataAndStart(1.5f, 0.4f, 1.0f,
                                                                                    Vec3(0, 1, 0), cam, 0, 0);
        world.Tick(dt);
        const int running = Effector::CameraRoundShaker::RunningOn(cam);
        std::printf("round frame %d shakes %d camera %s controller %s\n", f, running, Vec(cam->position()).c_str(),
                    onOff[controller->enabled()]);
        if (running == 0) break;
    }
    world.Tick(dt);
    std::printf("round restored camera %s controller %s shakers %zu\n", Vec(cam->position()).c_str(),
                onOff[controller->enabled()], camObject->GetComponents<Effector::CameraRoundShaker>().size());

    // A noise shake of a pivot, as a timed action on a timeline.
    engine::Transform* pivot = world.CreateGameObject("CameraPivot")->transform();
    auto asset = std::make_shared<Effector::CameraShakeUnion>();
    asset->frequency = 8.0f;
    asset->eulerAmplitude = Vec3(2.0f, 1.0f, 0.5f);
    asset->attenuationCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    auto* action = world.CreateGameObject("ShakeAction")->AddComponent<ShakeAction>();
    action->union_ = asset;
    action->shakeTrans = pivot;
    action->startTime = 0.1f;
    action->duration = 0.5f;
    engine::TimedActionDriver<ShakeAction> timeline;
    timeline.Add(action);
    for (int f = 1; f <= 21; ++f) {
        world.Tick(dt);
        timeline.Advance(dt);
        const Vec3 e = pivot->localEulerAngles();
        std::printf("noise frame %d time %s shaking %s pivot %s\n", f, Num(static_cast<float>(timeline.time())).c_str(),
                    action->shakeInstance ? "yes" : "no", Vec(Vec3(Signed(e.x), Signed(e.y), Signed(e.z))).c_str());
    }
    std::printf("noise restored pivot %s\n", Vec(pivot->localEulerAngles()).c_str());
    return 0;
}

std::string Col(const engine::Color& c) {
    return "(" + Num(c.r) + ", " + Num(c.g) + ", " + Num(c.b) + ", " + Num(c.a) + ")";
}

int RunWeather(int seconds) {
    using engine::Color;
    engine::World world;
    engine::Shader::ResetGlobals();
    engine::RenderSettings::Reset();
    auto* ws = world.CreateGameObject("Weather")->AddComponent<WeatherSystem>();
    ws->m_FogMorningColor = Color(0.8f, 0.7f, 0.6f, 1);
    ws->m_FogNoonColor = Color(1, 1, 1, 1);
    ws->m_FogAfternoonColor = Color(0.9f, 0.6f, 0.3f, 1);
    ws->m_FogNightColor = Color(0.1f, 0.1f, 0.3f, 1);
    ws->m_FogMorningStartDistance = 10;
    ws->m_FogNoonStartDistance = 40;
    ws->m_FogAfternoonStartDistance = 30;
    ws->m_FogNightStartDistance = 5;
    ws->m_FogMorningEndDistance = 200;
    ws->m_FogNoonEndDistance = 400;
    ws->m_FogAfternoonEndDistance = 300;
    ws->m_FogNightEndDistance = 100;
    ws->m_EmbientMorningColor = Color(0.6f, 0.6f, 0.5f, 1);
    ws->m_EmbientNoonColor = Color(1, 1, 1, 1);
    ws->m_EmbientAfternoonColor = Color(0.8f, 0.6f, 0.4f, 1);
    ws->m_EmbientNightColor = Color(0.2f, 0.2f, 0.4f, 1);
    ws->m_HeightFogColorTopMorning = Color(0.5f, 0.6f, 0.9f, 1);
    ws->m_HeightFogColorTopNoon = Color(0.6f, 0.8f, 1, 1);
    ws->m_HeightFogColorTopAfternoon = Color(0.9f, 0.5f, 0.4f, 1);
    ws->m_HeightFogColorTopNight = Color(0.05f, 0.05f, 0.2f, 1);
    ws->m_HeightFogColorBottomMorning = Color(0.4f, 0.4f, 0.4f, 1);
    ws->m_HeightFogColorBottomNoon = Color(0.7f, 0.7f, 0.7f, 1);
    ws->m_HeightFogColorBottomAfternoon = Color(0.5f, 0.4f, 0.3f, 1);
    ws->m_HeightFogColorBottomNight = Color(0.1f, 0.1f, 0.1f, 1);
    ws->m_HeightFogColorSunMorning = Color(1, 0.8f, 0.6f, 1);
    ws->m_HeightFogColorSunNoon = Color(1, 1, 0.9f, 1);
    ws->m_HeightFogColorSunAfternoon = Color(1, 0.6f, 0.3f, 1);
    ws->m_HeightFogColorSunNight = Color(0.3f, 0.3f, 0.5f, 1);
    double now = 0;
    ws->OnPhaseChanged.Set(engine::lua::Action<int>::MakeTarget([&](int phase) {
        std::printf("t %s phase %d clock %s\n", Num(static_cast<float>(now)).c_str(), phase,
                    Num(ws->m_nCurrentDayTime).c_str());
    }));
    const float dt = 0.1f;
    const int frames = seconds * 10;
    for (int f = 1; f <= frames; ++f) {
        now = f * 0.1;
        const float elapsedBefore = ws->elapsedTime;
        world.Tick(dt);
        // A refresh zeroes the cycle's elapsed time.
        const bool refreshed = ws->elapsedTime == 0.0f && elapsedBefore > 0.0f;
        if (!refreshed) continue;
        std::printf("t %s refresh phase %d blend %s fog %s %s-%s ambient %s top %s bottom %s sun %s\n",
                    Num(static_cast<float>(now)).c_str(), ws->GetPhase(), Num(ws->timeInterval).c_str(),
                    Col(engine::RenderSettings::fogColor).c_str(), Num(engine::RenderSettings::fogStartDistance).c_str(),
                    Num(engine::RenderSettings::fogEndDistance).c_str(),
                    Col(engine::RenderSettings::ambientLight).c_str(),
                    Col(engine::Shader::GetGlobalColor("TopColor")).c_str(),
                    Col(engine::Shader::GetGlobalColor("BottomColor")).c_str(),
                    Col(engine::Shader::GetGlobalColor("SunColor")).c_str());
    }
    return 0;
}

cli::Program CommandLine() {
    cli::Program p("presdemo", "", "Runs presentation components headless and prints what they do, frame by frame.");
    p.AddCommand("rig", "",
                 "runs the touch camera rig with scripted touches and prints, per frame,\n"
                 "the player's position and the camera's position and Euler angles")
        .Option("--frames", "N", "frames to run (1 to 100000)", "90")
        .Example("presdemo rig --frames 90");
    p.AddCommand("shake", "",
                 "plays two overlapping round shakes on the rig camera and a noise shake\n"
                 "of a camera pivot, printing the pose per frame and the restore");
    p.AddCommand("effects", "",
                 "runs each camera image effect for one 1920 x 1080 frame and prints its\n"
                 "draw log with sizes, passes and material values");
    p.AddCommand("weather", "",
                 "runs a day cycle and prints the phase changes and, at each colour\n"
                 "refresh, the blended fog and height-fog colours")
        .Option("--seconds", "N", "seconds to run (1 to 3600)", "25");
    p.AddCommand("all", "",
                 "runs the rig, a day cycle, a shadow and a short cutscene together and\n"
                 "prints a compact trace")
        .Option("--frames", "N", "frames to run (1 to 100000)", "300")
        .Example("presdemo all --frames 300");
    p.ExitCodes("0 done, 2 bad usage.");
    return p;
}

int Run(const cli::Args& args) {
    const std::string& command = args.command();
    if (command == "shake") return RunShake();
    if (command == "effects") return RunEffects();
    if (command == "weather") return RunWeather(static_cast<int>(args.Integer("--seconds", 25, 1, 3600)));
    if (command == "all") return RunAll(static_cast<int>(args.Integer("--frames", 300, 1, 100000)));
    return RunRig(static_cast<int>(args.Integer("--frames", 90, 1, 100000)));
}

}  // namespace

int main(int argc, char** argv) {
    return CommandLine().Run(argc, argv, Run);
}
