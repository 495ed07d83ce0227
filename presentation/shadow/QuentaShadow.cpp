/*
 * Gives a hero a projected shadow: an orthographic camera renders one layer into a square texture,
 * and a projector throws that texture back into the scene through the shadow material. Start
 * builds the light, camera, texture and projector in that order, since each takes its pose or
 * settings from the ones before. LateUpdate then moves the camera with the hero, and OnDestroy
 * removes what was built. A separate component ramps a material value on its child projectors over
 * a set time.
 */
#include "presentation/shadow/QuentaShadow.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

// Dividing by the cosine of the pitch makes the horizontal reach equal Size: with Size 10 and a
// pitch of 60 degrees, 10 / 0.5 = 20 along the view covers 10 on the ground plane. The height is
// then set back to the camera's. Near a vertical view the cosine approaches zero, so Size is used
// undivided.
engine::Vec3 Quenta_Shadow::LightPosition(const engine::Camera& camera) const {
    const engine::Transform* t = camera.transform();
    constexpr float kDegToRad = 0.017453292f;
    const float c = std::cos(t->eulerAngles().x * kDegToRad);
    const float distance = std::fabs(c) < 1e-3f ? Size : Size / c;
    engine::Vec3 p = t->position() + t->forward() * distance;
    p.y = t->position().y;
    return p;
}

void Quenta_Shadow::Start() {
    engine::Camera* main = engine::Camera::main();
    // Works only on the main camera's own object. Elsewhere nothing is created, which is why the
    // later methods test their references.
    if (main == nullptr || main->gameObject() != gameObject()) {
        SetEnabled(false);
        return;
    }
    engine::World* world = gameObject()->world();
    replaceShader = engine::Shader::Find(kReplaceShader);
    MainCamera = main;

    // The direction: essentially fixed; the camera's quaternion components
    // (not its angles) nudge it.
    engine::GameObject* light = world->CreateGameObject("Light");
    light->transform()->SetPosition(LightPosition(*main));
    const engine::Quat q = main->transform()->localRotation();
    // Components of a unit quaternion lie between -1 and 1, so each of these angles shifts by at
    // most one degree.
    light->transform()->SetLocalEulerAngles(engine::Vec3(45.0f, 140.0f + q.y, 70.0f + q.z));
    Light = light;

    engine::GameObject* camObject = world->CreateGameObject("ShadowCamera");
    camObject->SetSurvivesSceneLoad(true);
    auto* cam = camObject->AddComponent<engine::Camera>();
    // Copied first, so that the settings below override those taken from the main camera.
    cam->CopyFrom(*main);
    camObject->transform()->SetPositionAndRotation(light->transform()->position(), light->transform()->rotation());
    // Transparent black leaves the texture empty wherever nothing on the shadow layer is drawn.
    cam->SetBackgroundColor(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
    cam->SetRenderingPath(engine::RenderingPath::Forward);
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(Size + 5.0f);
    cam->ResetAspect();
    cam->SetAspect(1.0f);
    cam->SetNearClipPlane(0.3f);
    cam->SetCullingMask(1u << kShadowLayer);
    cam->SetUseOcclusionCulling(false);
    ShadowCamera = cam;

    // A size of zero or less becomes 1, so the texture always has at least one pixel per side.
    const int side = std::clamp(textureSize, 1, kMaxTextureSize);
    shadowTexture = std::make_shared<engine::RenderTexture>("shadowTexture" + std::to_string(GetInstanceID()), side,
                                                            side, 0, engine::RenderTextureFormat::ARGB32);
    shadowTexture->isPowerOfTwo = true;
    shadowTexture->hideFlags = engine::kDontSave;
    shadowTexture->filterMode = engine::FilterMode::Trilinear;
    cam->SetTargetTexture(shadowTexture);
    if (shadow) shadow->SetTexture("_ShadowTex", shadowTexture);

    engine::GameObject* pro = world->CreateGameObject("pro");
    auto* projector = pro->AddComponent<engine::Projector>();
    pro->transform()->SetPositionAndRotation(light->transform()->position(), light->transform()->rotation());
    projector->nearClipPlane = 0.0f;
    projector->farClipPlane = 25.0f;
    projector->orthographic = true;
    // Same pose, half-size and aspect as the camera, so the projected image covers the area that
    // was rendered.
    projector->orthographicSize = Size + 5.0f;
    projector->aspectRatio = cam->aspect();
    projector->material = shadow;
    projector->ignoreLayers = kIgnoreLayers;
    // As a child of the camera object, the projector follows it in LateUpdate and goes on and off
    // with SetShadowActive.
    pro->transform()->SetParent(camObject->transform(), true);
    proj = pro;

    if (replaceShader) cam->SetReplacementShader(replaceShader, "");
    cam->SetFarClipPlane(main->farClipPlane());
    if (shadow) shadow->SetTexture("_ShadowTex", shadowTexture);

    if (TestShadow) CollectShadowRenderers();
}

// Starts from empty lists, so it can be called again. Drawn objects below each tagged root move to
// the shadow layer, the only one the shadow camera's culling mask admits.
void Quenta_Shadow::CollectShadowRenderers() {
    ShadowObjs.clear();
    childs.clear();
    for (engine::GameObject* root : engine::GameObject::FindGameObjectsWithTag("shadow")) {
        ShadowObjs.emplace_back(root);
        root->VisitTree(
            [&](engine::GameObject* go) {
                if (go->GetComponent<engine::SkinnedMeshRenderer>() || go->GetComponent<engine::MeshRenderer>())
                    childs.emplace_back(go);
                return true;
            },
            true);
    }
    for (auto& go : childs)
        if (go) go->SetLayer(kShadowLayer);
}

// Only the position follows the hero; the rotation stays as Start set it, so the shadow's
// direction does not turn with the hero.
void Quenta_Shadow::LateUpdate() {
    engine::Camera* cam = ShadowCamera.Get();
    engine::GameObject* hero = Hero.Get();
    if (cam == nullptr || hero == nullptr) return;
    heroTransform = hero->transform();
    cam->transform()->SetPosition(heroTransform->position() +
                                  engine::Vec3(kHeroOffset[0], kHeroOffset[1], kHeroOffset[2]));
}

void Quenta_Shadow::SetShadowActive(bool active) {
    if (engine::Camera* cam = ShadowCamera.Get()) cam->gameObject()->SetActive(active);
}

void Quenta_Shadow::OnDestroy() {
    if (engine::Camera* cam = ShadowCamera.Get()) engine::Object::Destroy(cam->gameObject());
    if (engine::GameObject* pro = proj.Get()) engine::Object::Destroy(pro);
    if (shadowTexture) shadowTexture->Release();
}

// ---- ProjectorEffectMove ----

void ProjectorEffectMove::OnEnable() {
    projectors.clear();
    for (engine::Projector* p : GetComponentsInChildren<engine::Projector>())
        projectors.emplace_back(p);
    // A positive timer is required because Animate divides by it.
    if (timer > 0.0f && !projectors.empty()) StartCoroutine(Animate());
}

engine::Task ProjectorEffectMove::Animate() {
    for (float a = 0.0f; a <= timer; a += engine::Time::deltaTime()) {
        // With a timer of 2, one second in gives 1 / 2 / 1.4 = 0.357; the value climbs towards 1 /
        // 1.4 = 0.714 at the end.
        for (auto& p : projectors)
            if (p && p->material) p->material->SetFloat("_EffectSpeed", a / timer / 1.4f);
        co_await engine::NextFrame{};
    }
}

void RegisterShadowTypes() {
    static std::once_flag once;
    // Repeated or concurrent calls register the two types just once.
    std::call_once(once, [] {
        engine::ComponentTypes::Register<Quenta_Shadow>("Quenta_Shadow");
        engine::ComponentTypes::Register<ProjectorEffectMove>("ProjectorEffectMove");
    });
}
