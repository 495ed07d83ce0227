// The whole presentation side at once, at 30 frames a second on a 1920 x
// 1080 screen: the player's camera rig follows a player that walks in a
// circle; a day cycle of 8 units runs beside it; a projector shadow follows
// the player; from frame 30 a 4-second cutscene plays in which the role
// object "Role1" stands in for the authored actor of the hero group and is
// shaken, while a pyramid and then a right-to-left bullet comment show.
//
// Printed: every 30th frame the camera pose, each phase change, each clip
// and group call of the cutscene with its time, the cutscene's start and
// stop, and at the end a summary of the draw log.

#include "tools/presdemo/AllDemo.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/app/Screen.h"
#include "engine/cutscene/Cutscene.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/text/NumberText.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/graphics/Shadow.h"
#include "engine/ui/graphics/Text.h"
#include "presentation/atmosphere/WeatherSystem.h"
#include "presentation/cutscene/ActionClips.h"
#include "presentation/cutscene/BulletClips.h"
#include "presentation/cutscene/LuaPut.h"
#include "presentation/rig/RpgCameraController.h"
#include "presentation/rig/RpgCharacterController.h"
#include "presentation/rig/RpgJoystick.h"
#include "presentation/shadow/QuentaShadow.h"
#include "presentation/wrap_Presentation.h"

namespace {

using engine::GameObject;
using engine::Vec3;

std::string Num(float v) {
    return engine::FixedText(v, 3);
}
std::string Vec(const Vec3& v) { return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")"; }

void Trace(double at, const std::string& what) {
    std::printf("cutscene t %s %s\n", Num(static_cast<float>(at)).c_str(), what.c_str());
}

// One line: new lines shown as "|".
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n') c = '|';
    return s;
}

// A clip that reports its calls before doing them.
template <class Clip>
class Traced : public Clip {
public:
    void OnEnter() override {
        Trace(Now(), this->name + " enter actor " + ActorName());
        Clip::OnEnter();
    }
    void OnExit() override {
        Trace(Now(), this->name + " exit actor " + ActorName());
        Clip::OnExit();
    }
    void OnReverseEnter() override {
        Trace(Now(), this->name + " reverse-enter");
        Clip::OnReverseEnter();
    }
    void OnReverseExit() override {
        Trace(Now(), this->name + " reverse-exit");
        Clip::OnReverseExit();
    }

private:
    double Now() const { return this->cutscene() ? this->cutscene()->playhead() : 0.0; }
    std::string ActorName() const {
        GameObject* a = this->actor();
        return a ? a->name() : "none";
    }
};

}  // namespace

int RunAll(int frames) {
    engine::Log::SetStderr(false);
    RegisterPresentationTypes();
    LuaPut::ResetInstance();
    engine::Screen::width = 1920;
    engine::Screen::height = 1080;
    engine::Screen::dpi = 320;
    engine::Shader::ResetGlobals();
    engine::RenderSettings::Reset();
    engine::Graphics::ClearDrawLog();
    engine::World world;

    // The rig.
    GameObject* root = world.CreateGameObject("RpgCharacterController");
    GameObject* camObject = world.CreateGameObject("Main Camera");
    camObject->transform()->SetParent(root->transform(), false);
    camObject->SetTag("MainCamera");
    auto* camera = camObject->AddComponent<engine::Camera>();
    engine::Transform* player = world.CreateGameObject("Player")->transform();
    GameObject* pad = world.CreateGameObject("Joystick", std::make_unique<engine::RectTransform>());
    auto* character = root->AddComponent<RpgCharacterController>();
    character->AttachedCamera = camera;
    character->Player = player;
    character->Joystick = pad->AddComponent<RpgJoystick>();
    auto* controller = root->AddComponent<RpgCameraController>();
    controller->AutoFollowTarget = true;

    // The day cycle.
    auto* ws = world.CreateGameObject("Weather")->AddComponent<WeatherSystem>();
    ws->SecondsPerDay = 8;
    ws->OnPhaseChanged.Set(engine::lua::Action<int>::MakeTarget([](int phase) {
        std::printf("weather phase %d\n", phase);
    }));

    // The shadow, following the player.
    camObject->SetActive(false);
    auto* shadow = camObject->AddComponent<Quenta_Shadow>();
    shadow->shadow = std::make_shared<engine::Material>("shadow");
    shadow->Hero = player->gameObject();
    camObject->SetActive(true);

    // The story cutscene.
    LuaPut* put = LuaPut::GetInstance();
    put->HeroName = "阿青";
    GameObject* role = world.CreateGameObject("Role1");
    put->SetRoleGo(1, role);
    GameObject* authored = world.CreateGameObject("AuthoredHero");
    auto* cutscene = world.CreateGameObject("Cutscene")->AddComponent<engine::Cutscene>();
    cutscene->duration = 4.0f;
    cutscene->renderCamera = camera;
    cutscene->onStarted.push_back([](engine::Cutscene& c) { Trace(c.playhead(), "started"); });
    cutscene->onStopped.push_back([](engine::Cutscene& c) { Trace(c.playhead(), "stopped"); });
    engine::CutsceneGroup* hero = cutscene->AddGroup("Hero");
    hero->actor = authored;
    hero->referenceMode = engine::UseRole1;
    hero->initialTransformation = engine::InitialUseLocal;
    hero->localStartPosition = {2, 0, 3};
    auto* shake = hero->AddTrack()->AddClip<Traced<ShakeGo>>(0.5, 1.0f);
    shake->name = "ShakeGo";
    shake->shakeType = ShakeGo::LerpShake;
    shake->offset = {0.2f, 0, 0};
    shake->fps = 0;
    auto* girls = hero->AddTrack();  // not for this hero
    girls->luacondition = static_cast<int>(LuaCondition::isGirl);
    girls->AddClip<Traced<SetChildActive>>(0.0, 1.0f)->name = "GirlsOnly";

    GameObject* panel = engine::RectTransform::CreateObject("BulletPanel");
    GameObject* holder = engine::RectTransform::CreateObject("Holder", panel->transform());
    GameObject* label = engine::RectTransform::CreateObject("Label", holder->transform());
    engine::RectTransform::Of(label->transform())->SetSizeDelta({0, 60});
    auto* text = label->AddComponent<engine::Text>();
    engine::CutsceneGroup* bullets = cutscene->AddGroup("Bullets");
    bullets->actor = panel;
    engine::CutsceneTrack* bt = bullets->AddTrack();
    auto* pyramid = bt->AddClip<Traced<PyramidBulletScript>>(1.0, 1.0f);
    pyramid->name = "Pyramid";
    pyramid->content = "好剑法";
    pyramid->useOutline = true;
    auto* normal = bt->AddClip<Traced<NormalBulletScript>>(2.0, 1.5f);
    normal->name = "Normal";
    normal->content = "前方高能";
    normal->ratioOfScreenHeight = 0.8f;
    auto* blur = bt->AddClip<Traced<tvsfx>>(2.5, 0.5f);
    blur->name = "Blur";
    blur->Aperture = 0.5f;

    for (int f = 1; f <= frames; ++f) {
        // The player walks a circle of radius 3, one turn in 10 s.
        const float a = static_cast<float>(f) / 30.0f * 6.2831853f / 10.0f;
        player->SetPosition({3.0f * std::cos(a), 0.0f, 3.0f * std::sin(a)});
        if (f == 30) cutscene->Play();
        world.Tick(1.0f / 30.0f);
        if (cutscene->isPlaying() && f % 15 == 0) {
            GameObject* actor = hero->actor.Get();
            std::printf("cutscene t %s hero %s at %s text '%s' outlines %zu\n", Num(static_cast<float>(cutscene->playhead())).c_str(),
                        actor ? actor->name().c_str() : "none",
                        actor ? Vec(actor->transform()->position()).c_str() : "-", OneLine(text->text()).c_str(),
                        label->GetComponents<engine::Outline>().size());
        }
        engine::Camera::RenderAll();
        if (f % 30 == 0) {
            const engine::Transform* cam = camera->transform();
            std::printf("frame %d player %s camera %s euler %s\n", f, Vec(player->position()).c_str(),
                        Vec(cam->position()).c_str(), Vec(cam->eulerAngles()).c_str());
        }
    }
    std::printf("end hero actor %s role %s authored %s\n", hero->actor ? hero->actor->name().c_str() : "none",
                role->IsDestroyed() ? "gone" : "kept", authored->IsDestroyed() ? "gone" : "kept");
    std::map<std::string, int> draws;
    for (const engine::BlitRecord& r : engine::Graphics::drawLog())
        ++draws[!r.material ? std::string("copy") : r.material->name().empty() ? std::string("unnamed material") : r.material->name()];
    std::printf("draw log %zu draws\n", engine::Graphics::drawLog().size());
    for (const auto& [name, n] : draws) std::printf("  %s %d\n", name.c_str(), n);
    LuaPut::ResetInstance();
    return 0;
}
