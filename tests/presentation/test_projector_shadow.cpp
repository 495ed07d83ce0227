// The projector shadow: built only on the main camera, its camera, texture
// and projector set up as the shadow layer needs, "Light" placed along the
// camera's view, the set following the hero, going with the component so
// scene loads leave one, and the ground-marker projector animation.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "presentation/shadow/QuentaShadow.h"
#include "tests/support/VecNear.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Vectors are compared within a thousandth. Rotations are checked separately through the dot
// product of their quaternions.
constexpr testsupport::VecNear ExpectNear{1e-3f};

// Counts the world's objects with exactly this name, so tests can tell whether the shadow set was
// built and whether an old one stayed behind.
int CountNamed(engine::World& world, const std::string& name) {
    int n = 0;
    world.VisitObjects(
        [&](GameObject* go) {
            // An object already marked for destruction does not count, so a set on its way out is
            // not taken for a leftover.
            if (go->name() == name && !go->IsPendingDestroy()) ++n;
            return true;
        },
        true);
    return n;
}

// A main camera carrying the shadow component, added while inactive so the
// scripts' fields can be set before it starts.
GameObject* MainCamera(engine::World& world, const std::string& name = "Main Camera") {
    GameObject* go = world.CreateGameObject(name);
    // The tag sets this camera apart: the other camera in the first test has the same component
    // but no tag.
    go->SetTag("MainCamera");
    go->AddComponent<engine::Camera>();
    return go;
}

// The component must find its material and the fields from set already filled in when it starts,
// so the object is switched off around the setup and on again at the end. The shadow camera,
// texture and projector are there only after a tick, so callers tick before they look. An empty
// set is skipped.
Quenta_Shadow* AddShadow(GameObject* go, const std::function<void(Quenta_Shadow*)>& set = {}) {
    go->SetActive(false);
    auto* shadow = go->AddComponent<Quenta_Shadow>();
    shadow->shadow = std::make_shared<engine::Material>("shadow");
    if (set) set(shadow);
    go->SetActive(true);
    return shadow;
}

TEST(Quenta_Shadow, OnAnotherCameraItSwitchesOffAndMakesNothing) {
    engine::World world;
    // A proper main camera exists as well, so the component switches off because of the object it
    // sits on and not because no main camera can be found.
    MainCamera(world);
    GameObject* other = world.CreateGameObject("Other Camera");
    other->AddComponent<engine::Camera>();
    Quenta_Shadow* shadow = AddShadow(other);
    world.Tick(0.02f);
    EXPECT_FALSE(shadow->enabled());
    EXPECT_FALSE(shadow->ShadowCamera);
    EXPECT_EQ(0, CountNamed(world, "ShadowCamera"));
    EXPECT_EQ(0, CountNamed(world, "Light"));
}

// Follows the chain the shadow takes: the shadow camera draws into the texture, the texture sits
// in the material, and the projector throws that material onto the scene. Each link is checked to
// be the same object.
TEST(Quenta_Shadow, TheShadowCameraTextureAndProjectorAreSetUpForTheShadowLayer) {
    engine::World world;
    GameObject* camObject = MainCamera(world);
    auto* main = camObject->GetComponent<engine::Camera>();
    main->SetFarClipPlane(400.0f);
    main->SetFieldOfView(40.0f);
    // The replacement shader is looked up by name, so it must be registered before the component
    // starts. The registry is shared by all tests and is cleared at the end.
    auto low = engine::Shader::Register(Quenta_Shadow::kReplaceShader, {});
    Quenta_Shadow* shadow = AddShadow(camObject, [](Quenta_Shadow* s) { s->Size = 7.0f; });
    world.Tick(0.02f);

    engine::Camera* cam = shadow->ShadowCamera.Get();
    ASSERT_NE(nullptr, cam);
    EXPECT_EQ("ShadowCamera", cam->name());
    // A scene load does not remove this object, so the component has to take it away itself;
    // TwoSceneLoadsLeaveOneShadowCamera checks that.
    EXPECT_TRUE(cam->gameObject()->survivesSceneLoad());
    EXPECT_TRUE(cam->orthographic());
    // The projector below has the same size of 12 and the same aspect of 1. The two must match, or
    // the shadow would be thrown larger or smaller than it was drawn.
    EXPECT_FLOAT_EQ(12.0f, cam->orthographicSize());
    EXPECT_FLOAT_EQ(1.0f, cam->aspect());
    EXPECT_FLOAT_EQ(0.3f, cam->nearClipPlane());
    EXPECT_FLOAT_EQ(400.0f, cam->farClipPlane());
    EXPECT_FLOAT_EQ(40.0f, cam->fieldOfView());  // copied from the main camera
    // Only layer 10 is drawn, so an object casts a shadow here only if its renderer is on that
    // layer.
    EXPECT_EQ(1u << 10, cam->cullingMask());
    EXPECT_FALSE(cam->useOcclusionCulling());
    EXPECT_EQ(engine::CameraClearFlags::SolidColor, cam->clearFlags());
    // Clearing to black with zero alpha leaves the texture empty wherever no caster is drawn.
    EXPECT_EQ(engine::Color(0.0f, 0.0f, 0.0f, 0.0f), cam->backgroundColor());
    EXPECT_EQ(engine::RenderingPath::Forward, cam->renderingPath());
    EXPECT_EQ(low, cam->replacementShader());

    const engine::RenderTexturePtr& tex = shadow->shadowTexture;
    ASSERT_TRUE(tex);
    EXPECT_EQ(512, tex->width());
    EXPECT_EQ(512, tex->height());
    EXPECT_EQ(0, tex->depth());
    EXPECT_TRUE(tex->isPowerOfTwo);
    EXPECT_EQ(engine::FilterMode::Trilinear, tex->filterMode);
    EXPECT_EQ(tex, cam->targetTexture());
    EXPECT_EQ(tex, shadow->shadow->GetTexture("_ShadowTex"));

    GameObject* pro = shadow->proj.Get();
    ASSERT_NE(nullptr, pro);
    EXPECT_EQ("pro", pro->name());
    // The projector is a child of the shadow camera, so it moves, hides and goes with it.
    EXPECT_EQ(cam->transform(), pro->transform()->parent());
    auto* projector = pro->GetComponent<engine::Projector>();
    EXPECT_FLOAT_EQ(0.0f, projector->nearClipPlane);
    EXPECT_FLOAT_EQ(25.0f, projector->farClipPlane);
    EXPECT_TRUE(projector->orthographic);
    EXPECT_FLOAT_EQ(12.0f, projector->orthographicSize);
    EXPECT_FLOAT_EQ(1.0f, projector->aspectRatio);
    EXPECT_EQ(131130935u, projector->ignoreLayers);
    EXPECT_EQ(shadow->shadow, projector->material);
    engine::Shader::ClearRegistry();
}

// Runs once with a negative and once with a positive id: an id of -42 must give shadowTexture-42,
// with the minus sign kept.
TEST(Quenta_Shadow, TheTextureIsNamedWithTheInstanceIdSignIncluded) {
    for (int next : {-42, 7}) {
        engine::World world;
        GameObject* camObject = MainCamera(world);
        camObject->SetActive(false);
        // The next id is swapped only around AddComponent, so the component gets the chosen one,
        // and the saved counter is put back before other objects are made. This is why the test
        // does not go through AddShadow.
        const int saved = engine::Object::ExchangeNextInstanceId(next);
        auto* shadow = camObject->AddComponent<Quenta_Shadow>();
        engine::Object::ExchangeNextInstanceId(saved);
        camObject->SetActive(true);
        world.Tick(0.02f);
        ASSERT_TRUE(shadow->shadowTexture);
        EXPECT_EQ("shadowTexture" + std::to_string(shadow->GetInstanceID()), shadow->shadowTexture->name());
        // A dash must appear exactly when the id was negative, which also shows that the swap
        // reached the component.
        EXPECT_EQ(next < 0, shadow->shadowTexture->name().find('-') != std::string::npos);
    }
}

TEST(Quenta_Shadow, LightGoesAlongTheViewAtTheCameraHeight) {
    struct Case {
        // The distance is 5 divided by the cosine of the pitch: 60 degrees gives 5 / 0.5 = 10,
        // level gives 5. At 90 degrees the cosine is zero and the plain 5 is used.
        float pitch, distance;
    } cases[] = {{60.0f, 10.0f}, {0.0f, 5.0f}, {90.0f, 5.0f}};  // straight down: Size, not ÷ 0
    for (const Case& c : cases) {
        engine::World world;
        GameObject* camObject = MainCamera(world);
        camObject->transform()->SetPosition(Vec3(1.0f, 8.0f, 2.0f));
        camObject->transform()->SetRotation(engine::Euler(Vec3(c.pitch, 0.0f, 0.0f)));
        Quenta_Shadow* shadow = AddShadow(camObject);
        world.Tick(0.02f);
        GameObject* light = shadow->Light.Get();
        ASSERT_NE(nullptr, light) << c.pitch;
        const Vec3 forward = camObject->transform()->forward();
        // At 60 degrees the forward z is 0.5, so 10 units along the view add 5 and the light
        // belongs at (1, 8, 7), the same place as for a level camera. Looking straight down adds
        // nothing sideways and leaves it at (1, 8, 2).
        Vec3 want = Vec3(1.0f, 8.0f, 2.0f) + forward * c.distance;
        want.y = 8.0f;
        ExpectNear(want, light->transform()->position());
        EXPECT_TRUE(std::isfinite(light->transform()->position().x)) << c.pitch;
    }
}

TEST(Quenta_Shadow, LightTurnsByTheCameraQuaternionComponents) {
    engine::World world;
    GameObject* camObject = MainCamera(world);
    camObject->transform()->SetRotation(engine::Euler(Vec3(30.0f, 40.0f, 0.0f)));
    Quenta_Shadow* shadow = AddShadow(camObject);
    world.Tick(0.02f);
    const engine::Quat q = camObject->transform()->localRotation();
    // The y and z added here are raw quaternion components between -1 and 1, not angles. For this
    // camera q.y is cos 15 times sin 20, about 0.33, so the light turns to about 140.33 degrees
    // and not to 180.
    const engine::Quat want = engine::Euler(Vec3(45.0f, 140.0f + q.y, 70.0f + q.z));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(1.0f, std::fabs(glm::dot(want, shadow->Light->transform()->localRotation())), 1e-5f);
}

TEST(Quenta_Shadow, TheSetFollowsTheHeroAndShowsWithTheComponent) {
    engine::World world;
    GameObject* camObject = MainCamera(world);
    GameObject* hero = world.CreateGameObject("hero");
    hero->transform()->SetPosition(Vec3(10.0f, 0.0f, 4.0f));
    Quenta_Shadow* shadow = AddShadow(camObject, [&](Quenta_Shadow* s) { s->Hero = hero; });
    world.Tick(0.02f);
    // The first tick builds the set and a second passes before the position is read. Once the set
    // stands, one tick is enough to follow the hero, as the move below shows.
    world.Tick(0.02f);
    engine::Transform* cam = shadow->ShadowCamera->transform();
    const engine::Quat turned = cam->rotation();
    // The camera keeps a fixed offset of (-0.7, 5, 2.32) from the hero: (10, 0, 4) gives (9.3, 5,
    // 6.32), and after the move (0, 1, 0) gives (-0.7, 6, 2.32). Only the position follows; the
    // rotation stays as it was.
    ExpectNear(Vec3(9.3f, 5.0f, 6.32f), cam->position());
    hero->transform()->SetPosition(Vec3(0.0f, 1.0f, 0.0f));
    world.Tick(0.02f);
    ExpectNear(Vec3(-0.7f, 6.0f, 2.32f), cam->position());
    ExpectNear(Vec3(-0.7f, 6.0f, 2.32f), shadow->proj->transform()->position());
    EXPECT_NEAR(1.0f, std::fabs(glm::dot(turned, cam->rotation())), 1e-6f);
    // Switching the component hides and shows the set at once, without a tick.
    shadow->SetEnabled(false);
    EXPECT_FALSE(cam->gameObject()->activeSelf());
    shadow->SetEnabled(true);
    EXPECT_TRUE(cam->gameObject()->activeSelf());
}

// Only objects with a renderer are moved: body goes to layer 10, the one the shadow camera draws,
// while bare has none, stays on layer 0 and is not listed in childs.
TEST(Quenta_Shadow, TestShadowPutsTheRenderersUnderShadowObjectsOnLayerTen) {
    engine::World world;
    GameObject* tagged = world.CreateGameObject("npc");
    tagged->SetTag("shadow");
    GameObject* body = world.CreateGameObject("body");
    body->transform()->SetParent(tagged->transform(), false);
    body->AddComponent<engine::SkinnedMeshRenderer>();
    GameObject* bare = world.CreateGameObject("bare");
    bare->transform()->SetParent(tagged->transform(), false);
    GameObject* camObject = MainCamera(world);
    Quenta_Shadow* shadow = AddShadow(camObject, [](Quenta_Shadow* s) { s->TestShadow = true; });
    world.Tick(0.02f);
    EXPECT_EQ(10, body->layer());
    EXPECT_EQ(0, bare->layer());
    EXPECT_EQ(1u, shadow->childs.size());
}

// Since the shadow camera survives scene loads, a component that left it behind would bring the
// count to 2 and then 3 over these loads. The second tick after each later load gives the old set
// time to go.
TEST(Quenta_Shadow, TwoSceneLoadsLeaveOneShadowCamera) {
    engine::World world;
    auto build = [](engine::Scene&) {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->AddComponent<engine::Camera>();
        go->AddComponent<Quenta_Shadow>()->shadow = std::make_shared<engine::Material>("shadow");
    };
    world.RegisterScene("Town", build);
    world.RegisterScene("Field", build);
    ASSERT_TRUE(world.LoadScene("Town"));
    world.Tick(0.02f);
    EXPECT_EQ(1, CountNamed(world, "ShadowCamera"));
    ASSERT_TRUE(world.LoadScene("Field"));
    world.Tick(0.02f);
    world.Tick(0.02f);
    EXPECT_EQ(1, CountNamed(world, "ShadowCamera"));
    ASSERT_TRUE(world.LoadScene("Town"));
    world.Tick(0.02f);
    world.Tick(0.02f);
    EXPECT_EQ(1, CountNamed(world, "ShadowCamera"));
    // The projector object must go along with its camera, so it is counted too.
    EXPECT_EQ(1, CountNamed(world, "pro"));
}

TEST(Quenta_Shadow, DestroyingItReleasesItsTexture) {
    engine::World world;
    GameObject* camObject = MainCamera(world);
    Quenta_Shadow* shadow = AddShadow(camObject);
    world.Tick(0.02f);
    // This pointer keeps the texture object alive after the component has gone, so its state can
    // still be asked. Create comes first so that the release has something to undo.
    engine::RenderTexturePtr tex = shadow->shadowTexture;
    tex->Create();
    // Only the component is destroyed and the main camera object stays, yet the separate
    // ShadowCamera object must disappear too.
    engine::Object::Destroy(shadow);
    world.Tick(0.02f);
    world.Tick(0.02f);
    EXPECT_FALSE(tex->IsCreated());
    EXPECT_EQ(0, CountNamed(world, "ShadowCamera"));
}

// The component sits on the root and drives the projector on its child. It writes _EffectSpeed as
// the elapsed share of the timer, divided by the timer once more.
TEST(ProjectorEffectMove, AnimatesTheMarkerProjectorsUntilTheTimerPasses) {
    engine::World world;
    GameObject* root = world.CreateGameObject("markers");
    root->SetActive(false);
    GameObject* child = world.CreateGameObject("ring");
    child->transform()->SetParent(root->transform(), false);
    auto* projector = child->AddComponent<engine::Projector>();
    projector->material = std::make_shared<engine::Material>("marker");
    auto* move = root->AddComponent<ProjectorEffectMove>();
    move->timer = 1.4f;
    root->SetActive(true);
    EXPECT_FLOAT_EQ(0.0f, projector->material->GetFloat("_EffectSpeed"));
    for (int i = 0; i < 7; ++i)
        world.Tick(0.1f);
    // Seven ticks of 0.1 make 0.7, half of the 1.4 timer, and 0.5 / 1.4 is about 0.357.
    EXPECT_NEAR(0.7f / 1.4f / 1.4f, projector->material->GetFloat("_EffectSpeed"), 1e-4f);
    for (int i = 0; i < 20; ++i)
        world.Tick(0.1f);
    const float last = projector->material->GetFloat("_EffectSpeed");
    // After 27 ticks, 2.7 seconds, the timer is long past, but the value must not have grown
    // beyond a full share, 1 / 1.4 or about 0.714.
    EXPECT_LE(last, 1.0f / 1.4f + 1e-4f);

    // No timer: nothing.
    engine::World other;
    GameObject* idle = other.CreateGameObject("idle");
    idle->SetActive(false);
    auto* p = idle->AddComponent<engine::Projector>();
    p->material = std::make_shared<engine::Material>("marker");
    idle->AddComponent<ProjectorEffectMove>();
    idle->SetActive(true);
    other.Tick(0.1f);
    // The test asks whether the value was written at all, because a marker that has just started
    // also reads 0.
    EXPECT_FALSE(p->material->values().floats.contains("_EffectSpeed"));
}

}  // namespace
