// The atmosphere components (snow on the camera, the building fade, the
// tiling table, the light position, the lightning line) and the reflective
// water surface: waves, reflection cameras, textures, keywords and the
// mirrored view.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/math/Matrix.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneParts.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "presentation/atmosphere/AtmosphereExtras.h"
#include "presentation/water/Water.h"
#include "tests/support/VecNear.h"

namespace {

using engine::Vec3;
using engine::Vec4;

// Positions that went through parents and rotations carry float error, so vectors are compared
// with this tolerance instead of for equality.
constexpr testsupport::VecNear ExpectNear{1e-4f};

// Builds the camera that components find by themselves: the tests never hand one to DepthZ or
// CameraSnow, so the MainCamera tag is what connects them. The pose is in world space, with the
// angles in degrees.
engine::Camera* MainCamera(engine::World& world, const Vec3& pos, const Vec3& euler = Vec3(0)) {
    engine::GameObject* go = world.CreateGameObject("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    return go->AddComponent<engine::Camera>();
}

// ---- Lightning ----

struct LightningCase {
    float length;       // Distance from start to End.
    float width;        // Both widths.
    int points;         // Points of the line.
};

TEST(CreatLightning, PointsAreEvenlySpacedByTheNarrowerWidth) {
    // The number of gaps is the length divided by the width, rounded down, and there is at least
    // one gap. So 10 / 2 gives 5 gaps and 6 points, and 3 / 2 gives 1 gap and 2 points. A zero or
    // negative width, or a zero length, still leaves the two end points.
    for (const LightningCase& c : {LightningCase{10, 2, 6}, LightningCase{3, 2, 2}, LightningCase{10, 0, 2},
                                   LightningCase{10, -1, 2}, LightningCase{0, 2, 2}}) {
        // Names the case in a failure message, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(std::to_string(c.length) + " apart, width " + std::to_string(c.width));
        engine::World world;
        engine::GameObject* self = world.CreateGameObject("lightning");
        engine::GameObject* end = world.CreateGameObject("end");
        end->transform()->SetPosition(Vec3(c.length, 0, 0));
        auto* bolt = self->AddComponent<CreatLightning>();
        bolt->start = self;
        bolt->End = end;
        bolt->StartWidth = c.width;
        // The end is made one wider than the start, so c.width is the narrower of the two and the
        // one that has to set the spacing.
        bolt->EndWidth = c.width + 1;
        world.Tick(0.02f);
        // The test adds no line renderer itself; it has to be there once the component has run.
        auto* line = self->GetComponent<engine::LineRenderer>();
        ASSERT_NE(nullptr, line);
        ASSERT_EQ(c.points, line->positionCount());
        EXPECT_FLOAT_EQ(c.length, bolt->distance);
        EXPECT_FLOAT_EQ(c.width, line->startWidth());
        // For 10 apart and 6 points this expects x = 0, 2, 4, 6 and 8. The last point is left to
        // the check after the loop, which wants it exactly at End whatever the rounding of the
        // gaps.
        for (int i = 0; i + 1 < c.points; ++i)
            ExpectNear(Vec3(c.length * i / (c.points - 1), 0, 0), line->GetPosition(i));
        ExpectNear(Vec3(c.length, 0, 0), line->GetPosition(c.points - 1));
    }
}

TEST(CreatLightning, TheTextureFlickersWithTheGameClock) {
    engine::World world;
    engine::GameObject* self = world.CreateGameObject("lightning");
    auto* bolt = self->AddComponent<CreatLightning>();
    // Both ends are the same object, so the line has no length and only the texture choice is
    // under test.
    bolt->start = self;
    bolt->End = self;
    bolt->mLight = std::make_shared<engine::Material>("light");
    for (const char* name : {"a", "b", "c"})
        bolt->textures.push_back(std::make_shared<engine::Texture2D>(name));
    std::vector<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        // A tick is shorter than the 0.06 second frame, so some textures are seen twice in a row.
        // The third and sixth ticks, at 0.12 and 0.24, fall right on a frame boundary, which makes
        // them sensitive to rounding if the step is changed.
        world.Tick(0.04f);
        seen.push_back(bolt->mLight->mainTexture()->name());
    }
    // t = 0.04, 0.08, ... ; frame = floor(t / 0.06) mod 3
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "c", "a", "b", "b", "c"}), seen);
}

// ---- Building fade ----

TEST(DepthZ, SendsTheHerosScreenPositionAndKeepsTheLastOneWhenTheHeroIsMissing) {
    engine::World world;
    engine::Camera* cam = MainCamera(world, Vec3(0, 2, -10));
    engine::GameObject* hero = world.CreateGameObject("hero");
    hero->transform()->SetPosition(Vec3(1, 0, 0));
    auto building = std::make_shared<engine::Material>("building");
    auto noise = std::make_shared<engine::Texture2D>("noise");
    auto* fade = world.CreateGameObject("fade")->AddComponent<DepthZ>();
    // The two null entries must each log one error without keeping the values from the material
    // beside them.
    fade->JianZhu = {building, nullptr, nullptr};
    fade->_NoiseTex = noise;
    fade->ZSwitch = 0.5f;
    // The callback captures this handle by reference, so assigning to it later changes what the
    // component is told without setting a new callback.
    engine::Ref<engine::Transform> answer = hero->transform();
    fade->_GetTransform.Set(DepthZ::GetTransform::MakeTarget([&] { return answer.Get(); }));
    // Has to exist before the tick, because the errors are logged during it.
    engine::LogCapture log;
    world.Tick(0.02f);
    int errors = 0;
    for (const auto& e : log.Entries())
        if (e.type == engine::LogType::Error && e.text == "材质丢失，请美术检查") ++errors;
    EXPECT_EQ(2, errors);
    EXPECT_EQ(noise, building->GetTexture("_NoiseTex"));
    // The point sent is 3 units above the hero: the hero stands at (1, 0, 0) and the expected
    // point is (1, 3, 0). Its x and y are screen coordinates and its z is the distance in front of
    // the camera.
    const Vec3 screen = cam->WorldToScreenPoint(Vec3(1, 3, 0));
    EXPECT_FLOAT_EQ(screen.x, building->GetFloat("_HeroX"));
    EXPECT_FLOAT_EQ(screen.y, building->GetFloat("_HeroY"));
    EXPECT_FLOAT_EQ(screen.z, building->GetFloat("_HeroZ"));
    EXPECT_FLOAT_EQ(0.5f, building->GetFloat("_ZSwitch"));

    answer = nullptr;
    // Moving the hero makes a stale position tell itself apart from a fresh one: if the component
    // still followed the hero, the values below would change. The switch does not depend on the
    // hero and must still go out.
    hero->transform()->SetPosition(Vec3(5, 5, 5));
    fade->ZSwitch = 1.0f;
    world.Tick(0.02f);
    EXPECT_FLOAT_EQ(screen.x, building->GetFloat("_HeroX"));
    EXPECT_FLOAT_EQ(screen.z, fade->Z);
    EXPECT_FLOAT_EQ(1.0f, building->GetFloat("_ZSwitch"));
}

TEST(DepthZ, WithoutACallbackNothingIsSent) {
    engine::World world;
    MainCamera(world, Vec3(0));
    auto building = std::make_shared<engine::Material>("building");
    auto* fade = world.CreateGameObject("fade")->AddComponent<DepthZ>();
    fade->JianZhu = {building};
    fade->ZSwitch = 2;
    world.Tick(0.02f);
    // A float that was never set reads as 0, so 0 instead of 2 means the switch was not sent. This
    // differs from a callback that returns null, where the switch is still sent.
    EXPECT_FLOAT_EQ(0.0f, building->GetFloat("_ZSwitch"));
}

// ---- Snow, tiling table and light position ----

TEST(CameraSnow, TheFirstChildTravelsWithTheMainCameraAndGoesWithTheComponent) {
    engine::World world;
    engine::Camera* cam = MainCamera(world, Vec3(0, 10, 0));
    engine::GameObject* holder = world.CreateGameObject("snow holder");
    engine::GameObject* snow = world.CreateGameObject("snow");
    snow->transform()->SetParent(holder->transform());
    // Starts the snow away from the origin, so that the zero local position expected below can
    // only come from the move to the camera.
    snow->transform()->SetPosition(Vec3(3, 3, 3));
    holder->AddComponent<CameraSnow>();
    world.Tick(0.02f);
    EXPECT_EQ(cam->transform(), snow->transform()->parent());
    ExpectNear(Vec3(0), snow->transform()->localPosition());
    // The snow now hangs under the camera, so destroying its old holder would not take it along;
    // the component has to destroy it. The handle turns false once the object is gone.
    engine::Ref<engine::GameObject> watch = snow;
    engine::Object::Destroy(holder);
    world.Tick(0.02f);
    EXPECT_FALSE(watch);
}

TEST(SetGlobleArray, WritesTheTableOnlyWhileSwitchedOn) {
    engine::World world;
    auto* table = world.CreateGameObject("terrain")->AddComponent<SetGlobleArray>();
    table->matToSet = std::make_shared<engine::Material>("terrain");
    world.Tick(0.02f);
    EXPECT_TRUE(table->matToSet->GetFloatArray("_TillingArray").empty());
    table->isToSet = true;
    world.Tick(0.02f);
    // The table has 16 floats: 20, 30, 40, 10 and then 1, 2, 3, 4 three times over.
    EXPECT_EQ((std::vector<float>{20, 30, 40, 10, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}),
              table->matToSet->GetFloatArray("_TillingArray"));
}

TEST(LightDir, TheMaterialGetsThePositionOfTheTaggedLight) {
    engine::World world;
    engine::GameObject* go = world.CreateGameObject("lit");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::make_shared<engine::Material>("lit"));
    auto* dir = go->AddComponent<LightDir>();
    world.Tick(0.02f);  // no tagged light: nothing set
    EXPECT_EQ(Vec4(0), renderer->sharedMaterial()->GetVector("_Pos"));
    engine::GameObject* light = world.CreateGameObject("light");
    // The light is found by this tag alone, spelled with two t's; the object carries no light
    // component. It appears after LightDir has already run a frame, so the search must be repeated
    // and not done once at the start.
    light->SetTag("lightt");
    light->transform()->SetPosition(Vec3(1, 2, 3));
    world.Tick(0.02f);
    EXPECT_EQ(Vec4(1, 2, 3, 0), renderer->sharedMaterial()->GetVector("_Pos"));
    EXPECT_EQ(Vec3(1, 2, 3), dir->lightPos);
}

// ---- Reflective water ----

class WaterSurface : public ::testing::Test {
protected:
    // The renderer and its material go on before the Water component, because Water checks for
    // them as it is added and switches itself off without them. The height of 1 is what the mirror
    // plane in the tests below is worked out from.
    WaterSurface() {
        engine::Shader::ResetGlobals();
        surface = world.CreateGameObject("water");
        surface->transform()->SetPosition(Vec3(0, 1, 0));
        renderer = surface->AddComponent<engine::MeshRenderer>();
        material = std::make_shared<engine::Material>("water");
        renderer->SetSharedMaterial(material);
        water = surface->AddComponent<Water>();
    }
    ~WaterSurface() override { engine::Shader::ResetGlobals(); }
    // Finds the reflection camera by its name, which joins the ids of the water and of the viewing
    // camera. Returns null when none was made, and several tests rely on that to show that no
    // reflection took place.
    engine::GameObject* ReflectionCameraFor(const engine::Camera* cam) const {
        return engine::GameObject::Find("Water Refl Camera id" + std::to_string(water->GetInstanceID()) + " for " +
                                        std::to_string(cam->GetInstanceID()));
    }

    engine::World world;
    engine::GameObject* surface = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    engine::MaterialPtr material;
    Water* water = nullptr;
};

TEST(Water, ASurfaceThatCannotBeDrawnSwitchesItselfOff) {
    engine::Shader::ResetGlobals();
    engine::World other;
    engine::GameObject* bare = other.CreateGameObject("no material");
    bare->AddComponent<engine::MeshRenderer>();
    auto* w = bare->AddComponent<Water>();
    // Read right after AddComponent with no tick between, so the switch-off must happen while the
    // component is being added.
    EXPECT_FALSE(w->enabled());
    engine::GameObject* none = other.CreateGameObject("no renderer");
    EXPECT_FALSE(none->AddComponent<Water>()->enabled());
    engine::Camera* cam = MainCamera(other, Vec3(0, 5, -10));
    // Rendering a camera is what sets off a reflection. A switched-off surface must neither create
    // a camera nor touch the global keywords.
    cam->Render();
    EXPECT_EQ(nullptr, engine::GameObject::Find("Water Refl Camera id" + std::to_string(w->GetInstanceID()) +
                                                " for " + std::to_string(cam->GetInstanceID())));
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("WATER_REFLECTIVE"));
}

TEST_F(WaterSurface, EachViewingCameraGetsItsOwnHiddenReflectionCamera) {
    engine::Camera* a = MainCamera(world, Vec3(0, 5, -10));
    engine::Camera* b = world.CreateGameObject("second")->AddComponent<engine::Camera>();
    world.Tick(0.02f);  // both cameras render in the frame
    engine::GameObject* ra = ReflectionCameraFor(a);
    engine::GameObject* rb = ReflectionCameraFor(b);
    ASSERT_NE(nullptr, ra);
    ASSERT_NE(nullptr, rb);
    EXPECT_EQ(2u, water->m_ReflectionCameras.size());
    EXPECT_EQ(engine::kHideInHierarchy | engine::kDontSave, ra->hideFlags());
    // The camera stays disabled so that the frame does not render it by itself; the water renders
    // it by hand, once for each view. The render counts below depend on this.
    EXPECT_FALSE(ra->GetComponent<engine::Camera>()->enabled());
    EXPECT_NE(nullptr, ra->GetComponent<engine::Skybox>());
    EXPECT_NE(nullptr, ra->GetComponent<engine::FlareLayer>());
    EXPECT_EQ(2, ra->GetComponent<engine::Camera>()->renderCount() + rb->GetComponent<engine::Camera>()->renderCount());
    world.Tick(0.02f);  // the records are reused
    EXPECT_EQ(2u, water->m_ReflectionCameras.size());
    // One render in each of the two frames. A camera made anew in the second frame would have
    // started counting again.
    EXPECT_EQ(2, ra->GetComponent<engine::Camera>()->renderCount());

    const engine::RenderTexturePtr first = water->m_ReflectionTexture;
    ASSERT_TRUE(first);
    EXPECT_EQ("__WaterReflection" + std::to_string(water->GetInstanceID()), first->name());
    EXPECT_EQ(256, first->width());
    EXPECT_EQ(16, first->depth());
    EXPECT_TRUE(first->isPowerOfTwo);
    EXPECT_EQ(first, material->GetTexture("_ReflectionTex"));
    // The new size takes effect at the next render, which replaces the texture. The material must
    // then point to the new one, or the water would go on showing the old picture.
    water->m_TextureSize = 128;
    world.Tick(0.02f);
    ASSERT_NE(first, water->m_ReflectionTexture);
    EXPECT_EQ(128, water->m_ReflectionTexture->width());
    EXPECT_EQ(water->m_ReflectionTexture, material->GetTexture("_ReflectionTex"));

    water->SetEnabled(false);  // disabling drops the texture and the cameras
    world.Tick(0.02f);
    EXPECT_FALSE(water->m_ReflectionTexture);
    EXPECT_TRUE(water->m_ReflectionCameras.empty());
    EXPECT_EQ(nullptr, ReflectionCameraFor(a));
}

TEST_F(WaterSurface, TheReflectionIsTheViewingCameraMirroredInTheSurface) {
    engine::Camera* cam = MainCamera(world, Vec3(2, 5, -10), Vec3(20, 30, 0));
    cam->SetClearFlags(engine::CameraClearFlags::Skybox);
    auto skyMaterial = std::make_shared<engine::Material>("sky");
    cam->gameObject()->AddComponent<engine::Skybox>()->material = skyMaterial;
    cam->SetFieldOfView(50);
    cam->SetFarClipPlane(500);
    // Layers 0 to 7 are asked for. Taking out layer 4, which is bit 0x10, leaves the 0xEF expected
    // below.
    water->m_ReflectLayers = 0xFFu;
    auto replace = engine::Shader::Register("reflect-simple", {});
    water->replaceShader = replace;
    // A global quality setting, given a known value here so that the check after the render can
    // tell whether it came back unchanged.
    engine::QualitySettings::pixelLightCount = 4;

    // What the reflection camera must see, computed here: the plane y = 1.07
    // (the surface lifted by the clip offset) mirrors y to 2.14 - y.
    engine::Mat4 mirror(1.0f);
    mirror[1][1] = -1.0f;
    mirror[3][1] = 2.0f * (1.0f + 0.07f);
    // The rightmost matrix acts first, so a world point is mirrored and then seen by the viewing
    // camera. A point at y = 5 is seen as if it were at 2.14 - 5 = -2.86.
    const engine::Mat4 expected = cam->worldToCameraMatrix() * mirror;

    cam->Render();
    engine::GameObject* refl = ReflectionCameraFor(cam);
    ASSERT_NE(nullptr, refl);
    auto* rc = refl->GetComponent<engine::Camera>();
    EXPECT_TRUE(engine::NearlyEqual(expected, rc->worldToCameraMatrix(), 1e-4f));
    EXPECT_EQ(0xEFu, rc->cullingMask());  // layer 4 is never reflected
    EXPECT_EQ(water->m_ReflectionTexture, rc->targetTexture());
    EXPECT_EQ(replace, rc->lastRenderShader());
    EXPECT_EQ("", rc->lastRenderTag());
    EXPECT_FLOAT_EQ(50.0f, rc->fieldOfView());
    EXPECT_FLOAT_EQ(500.0f, rc->farClipPlane());
    EXPECT_TRUE(refl->GetComponent<engine::Skybox>()->enabled());
    EXPECT_EQ(skyMaterial, refl->GetComponent<engine::Skybox>()->material);
    ExpectNear(cam->transform()->position(), refl->transform()->position());  // moved back after the render
    EXPECT_EQ(4, engine::QualitySettings::pixelLightCount);
    // Mirroring reverses the winding of triangles, so culling is inverted for a reflection. Left
    // on, it would make ordinary renders drop their front faces.
    EXPECT_FALSE(engine::GL::invertCulling);
    EXPECT_FALSE(Water::s_InsideWater);
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("WATER_REFLECTIVE"));
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("WATER_SIMPLE"));

    // Without a sky material on the viewing camera the reflection's skybox has to go off, rather
    // than keep the one copied by the render before.
    cam->gameObject()->GetComponent<engine::Skybox>()->material = nullptr;
    cam->Render();
    EXPECT_FALSE(refl->GetComponent<engine::Skybox>()->enabled());
}

TEST_F(WaterSurface, SimpleModeOnlySwitchesTheKeywords) {
    water->m_WaterMode = Water::Simple;
    engine::Camera* cam = MainCamera(world, Vec3(0, 5, -10));
    // Switched on beforehand, so that the last check proves the mode turns it off and not merely
    // that it was never on.
    engine::Shader::EnableKeyword("WATER_REFLECTIVE");
    cam->Render();
    EXPECT_EQ(nullptr, ReflectionCameraFor(cam));
    EXPECT_FALSE(water->m_ReflectionTexture);
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("WATER_SIMPLE"));
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("WATER_REFLECTIVE"));
}

TEST_F(WaterSurface, AnObjectOnALayerTheCameraSkipsIsNotReflected) {
    engine::Camera* cam = MainCamera(world, Vec3(0, 5, -10));
    surface->SetLayer(4);
    // The mask has each bit but 4, the layer of the surface, so this camera does not draw the
    // water and needs no reflection of it.
    cam->SetCullingMask(~(1u << 4));
    cam->Render();
    EXPECT_EQ(nullptr, ReflectionCameraFor(cam));
}

TEST_F(WaterSurface, WavesScrollWithTheTimeSinceTheSceneLoaded) {
    material->SetVector("WaveSpeed", Vec4(1, 2, 3, 4));
    material->SetFloat("_WaveScale", 1.0f);
    renderer->SetBounds(engine::Bounds(Vec3(0), Vec3(10, 1, 20)));
    // Update is called directly instead of through a tick, which would move the clock past 30. The
    // 30 seconds count as 1.5 in the products below, a twentieth.
    world.clock().time = 30.0;
    water->Update();
    const Vec4 offset = material->GetVector("_WaveOffset");
    // The remainder is taken to the nearest whole number, so it can be negative: 1.5 gives -0.5,
    // 1.8 gives -0.2 and 2.7 gives -0.3. A plain fmod would give 0.5, 0.8 and 0.7.
    EXPECT_FLOAT_EQ(-0.5f, offset.x);  // remainder of 1.5 by 1
    EXPECT_NEAR(0.0f, offset.y, 1e-6f);   // 3: remainder 0
    EXPECT_NEAR(-0.2f, offset.z, 1e-5f);  // 3 x 0.4 x 1.5 = 1.8
    EXPECT_NEAR(-0.3f, offset.w, 1e-5f);  // 4 x 0.45 x 1.5 = 2.7
    EXPECT_EQ(Vec4(1, 1, 0.4f, 0.45f), material->GetVector("_WaveScale4"));
    const engine::Mat4 wave = material->GetMatrix("_WaveMatrix");
    // The wave plane takes its scale from the x and z size of the bounds, 10 and 20, times the
    // first two wave scales, which are 1. The quaternion is the identity, written w first.
    EXPECT_TRUE(engine::NearlyEqual(engine::TRS(Vec3(-0.5f, offset.y, 0), engine::Quat(1, 0, 0, 0), Vec3(10, 20, 1)),
                                    wave));
    const engine::Mat4 wave2 = material->GetMatrix("_WaveMatrix2");
    // The second layer uses the other two wave scales: 10 x 0.4 = 4 and 20 x 0.45 = 9.
    EXPECT_NEAR(4.0f, wave2[0][0], 1e-5f);
    EXPECT_NEAR(9.0f, wave2[1][1], 1e-5f);
}

}  // namespace
