// Camera image effects on a 1920 x 1080 main camera, with the draw log and
// the pool of temporary textures as the oracle: sizes and passes of each
// chain, the reduced sizes' edge values, the self-disabling checks on a
// device without image effects, the fades of the light shafts and the mask
// wipe, the selective bloom's move to the main camera, the panel blur's
// masks and viewports, the scene colour copy, and no temporary texture left
// out after any frame.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/app/SystemInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/KitComponents.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "presentation/imageeffects/Blooms.h"
#include "presentation/imageeffects/CameraFeeds.h"
#include "presentation/imageeffects/ImageEffectSupport.h"
#include "presentation/imageeffects/PostEffectsBase.h"
#include "presentation/imageeffects/PyramidBlur.h"
#include "presentation/imageeffects/ScreenEffects.h"

namespace {

using engine::BlitRecord;
using engine::GameObject;
using engine::Vec3;

// An unsupported shader is what makes the effects switch themselves off, so tests of that path
// pass false here and the others keep the default.
engine::ShaderPtr MakeShader(const std::string& name, bool supported = true) {
    return std::make_shared<engine::Shader>(name, std::vector<std::string>{}, supported);
}

// The defaulted comparison lets one EXPECT_EQ check width and height together.
struct Size {
    int w, h;
    bool operator==(const Size&) const = default;
};

// A null texture becomes 0 x 0, so a draw without a destination fails its size check instead of
// dereferencing null.
Size SizeOf(const engine::TexturePtr& t) {
    return t ? Size{t->width(), t->height()} : Size{0, 0};
}

// A main camera "Camera" on a 1920 x 1080 screen. Frame() ticks once and
// answers that frame's draws; after every frame no pool texture is out.
class ImageEffects : public ::testing::Test {
protected:
    // Screen, SystemInfo and the texture pool are process-wide state, so they are put back before
    // the camera exists. A density or support flag set by another test would otherwise change the
    // sizes and checks seen here.
    void SetUp() override {
        engine::Screen::Reset();
        engine::Screen::width = 1920;
        engine::Screen::height = 1080;
        engine::SystemInfo::Reset();
        engine::RenderTexture::ResetTemporaryPool();
        camObject = world.CreateGameObject("Camera");
        camObject->SetTag("MainCamera");
        camera = camObject->AddComponent<engine::Camera>();
    }
    // The test framework calls this before it destroys the fixture's members, so the world and its
    // effects are still alive while the shared state is reset.
    void TearDown() override {
        engine::Screen::Reset();
        engine::SystemInfo::Reset();
        engine::RenderTexture::ResetTemporaryPool();
        engine::Graphics::ClearDrawLog();
    }

    // Adds T to the camera while its object is inactive, so fields can be
    // set before the first Awake; `set` runs on it, then the object wakes.
    template <class T>
    T* Add(const std::function<void(T*)>& set = {}) {
        // The whole camera object goes to sleep, not just the new effect, so effects added earlier
        // pass through the same off and on switch with every later Add.
        camObject->SetActive(false);
        T* fx = camObject->AddComponent<T>();
        // The default argument is an empty std::function, which tests false; calling it would
        // throw std::bad_function_call.
        if (set) set(fx);
        camObject->SetActive(true);
        return fx;
    }

    // The log is cleared before the tick, so the records returned belong to this tick alone and a
    // test can index them from 0. Fades and clocks advance by dt, which is why timed tests pass
    // their own step.
    std::vector<BlitRecord> Frame(float dt = 1.0f / 30.0f) {
        engine::Graphics::ClearDrawLog();
        world.Tick(dt);
        // EXPECT is needed here: the ASSERT macros return without a value and do not compile in a
        // function that has a result.
        EXPECT_EQ(0, engine::RenderTexture::temporaryOutstanding());
        // The records are copied out because the next Frame empties the log; a test can then hold
        // one frame's draws while it runs another.
        return {engine::Graphics::drawLog().begin(), engine::Graphics::drawLog().end()};
    }

    // Inside the fixture a bare Screen means this accessor for the camera's final target, so the
    // static screen settings have to be written as engine::Screen.
    const engine::RenderTexturePtr& Screen() { return engine::Camera::ScreenTexture(); }

    engine::World world;
    GameObject* camObject = nullptr;
    engine::Camera* camera = nullptr;
};

// The chain is a plain copy down to a quarter of each side (1920 / 4 = 480, 1080 / 4 = 270), a
// blur in pass 0 into a second texture of that size, then pass 1 blending the result onto the
// screen.
TEST_F(ImageEffects, RadialBlurDrawsTwoQuarterTexturesWithPassesZeroThenOne) {
    auto* fx = Add<RadialBlurEffect>([](RadialBlurEffect* f) { f->shader = MakeShader("RadialBlur"); });
    fx->blurCenter = engine::Vec2(0.25f, 0.75f);
    // This frame's draws are dropped. It fills the pool, so the frames after it can be held to
    // making no new textures.
    Frame();
    const auto draws = Frame();
    ASSERT_EQ(3u, draws.size());
    EXPECT_EQ(nullptr, draws[0].material);
    EXPECT_EQ((Size{480, 270}), SizeOf(draws[0].destination));
    EXPECT_EQ(0, draws[1].pass);
    EXPECT_EQ(draws[0].destination, draws[1].source);
    EXPECT_EQ((Size{480, 270}), SizeOf(draws[1].destination));
    // The blur reads one texture while writing the other; a draw cannot sample the texture it
    // renders into.
    EXPECT_NE(draws[0].destination, draws[1].destination);
    EXPECT_FLOAT_EQ(0.02f, draws[1].values.floats.at("_BlurFactor"));
    EXPECT_EQ(engine::Vec4(0.25f, 0.75f, 0.0f, 0.0f), draws[1].values.vectors.at("_BlurCenter"));
    EXPECT_EQ(1, draws[2].pass);
    EXPECT_EQ(Screen(), draws[2].destination);
    EXPECT_EQ(draws[1].destination, draws[2].values.textures.at("_BlurTex"));
    EXPECT_FLOAT_EQ(2.0f, draws[2].values.floats.at("_LerpFactor"));
    // A steady frame makes no new textures.
    const int made = engine::RenderTexture::temporaryCreated();
    // Both quarter textures went back to the pool at the end of the last frame, so this one must
    // be served from there and leave the creation count unchanged.
    Frame();
    EXPECT_EQ(made, engine::RenderTexture::temporaryCreated());
}

// Negative shifts count as 0 and give the full size. A shift of 11 would give 1920 >> 11 = 0,
// which is raised to 1. A shift of 40 is wider than an int, where the language leaves the result
// undefined, so it has to be limited before it is applied.
TEST_F(ImageEffects, SceneSetDownsampleShiftsStayInRangeAndTexturesAtLeastOnePixel) {
    struct Case {
        int shift;
        Size size;
    } cases[] = {{0, {1920, 1080}}, {-3, {1920, 1080}}, {11, {1, 1}}, {40, {1, 1}}, {INT_MIN, {1920, 1080}}};
    for (const Case& c : cases) {
        auto* fx = Add<RadialBlurEffect>([](RadialBlurEffect* f) { f->shader = MakeShader("RadialBlur"); });
        fx->downSampleFactor = c.shift;
        Frame();
        const auto draws = Frame();
        ASSERT_EQ(3u, draws.size());
        EXPECT_EQ(c.size, SizeOf(draws[0].destination)) << c.shift;
        // Immediate destruction matters in the loop: an effect still on the camera in the next
        // case would add its own draws and break the count of three.
        engine::Object::DestroyImmediate(fx);
    }
}

TEST(ImageEffectSizes, IntegerDivisionKeepsZeroAndMinusOne) {
    // Integer division by zero is undefined in C++, so the helper must answer 0 itself before
    // dividing.
    EXPECT_EQ(0, imagefx::DivideSize(1920, 0));
    EXPECT_EQ(-1920, imagefx::DivideSize(1920, -1));
    // The true quotient is 2147483648, one more than an int can hold, so the helper answers with
    // the largest int.
    EXPECT_EQ(INT_MAX, imagefx::DivideSize(INT_MIN, -1));  // no overflow
    EXPECT_EQ(480, imagefx::DivideSize(1920, 4));
    // An oversized shift behaves like 15, and 1080 >> 15 is 0. ShiftSize therefore has no
    // one-pixel minimum of its own, and code that sizes a texture with it must apply one.
    EXPECT_EQ(1080 >> 15, imagefx::ShiftSize(1080, 99));
    // Converting NaN to an integer is undefined, so the conversion needs its own answer for it.
    EXPECT_EQ(0, imagefx::ToInt(std::nanf("")));
}

// The targets are square whatever the screen's shape, and their side shrinks as density grows: 512
// at 320 dpi and 1024 at 160 dpi, the same product of 163840. The next two levels halve that side
// twice, and the fourth draw returns to the second level's size.
TEST_F(ImageEffects, PyramidBlurSizesFollowTheScreenDensity) {
    struct Case {
        float dpi;
        int a, b, c, d;
    } cases[] = {{320.0f, 512, 256, 128, 256}, {160.0f, 1024, 512, 256, 512}};
    for (const Case& c : cases) {
        // The density is set before the effect is added, so it holds from the effect's first Awake
        // on.
        engine::Screen::dpi = c.dpi;
        auto* fx = Add<Dravik_Blur>([](Dravik_Blur* f) { f->shader = MakeShader("PyramidBlur"); });
        const auto draws = Frame();
        ASSERT_EQ(5u, draws.size()) << c.dpi;
        const int passes[] = {0, 1, 1, 2, 3};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(passes[i], draws[i].pass) << c.dpi << " draw " << i;
        EXPECT_EQ((Size{c.a, c.a}), SizeOf(draws[0].destination)) << c.dpi;
        EXPECT_EQ((Size{c.b, c.b}), SizeOf(draws[1].destination)) << c.dpi;
        EXPECT_EQ((Size{c.c, c.c}), SizeOf(draws[2].destination)) << c.dpi;
        // The fourth draw has no source texture, so whatever it reads must reach it through the
        // material. Its result goes to the last draw the same way, as _GrabTextureD.
        EXPECT_EQ(nullptr, draws[3].source);
        EXPECT_EQ((Size{c.d, c.d}), SizeOf(draws[3].destination)) << c.dpi;
        EXPECT_TRUE(draws[0].destination->isPowerOfTwo);
        EXPECT_EQ(engine::TextureWrapMode::Clamp, draws[0].destination->wrapMode);
        EXPECT_EQ(Screen(), draws[4].destination);
        EXPECT_FLOAT_EQ(0.2f, draws[4].values.floats.at("_CurveParams"));
        EXPECT_EQ(draws[3].destination, draws[4].values.textures.at("_GrabTextureD"));
        engine::Object::DestroyImmediate(fx);
    }
}

TEST_F(ImageEffects, WithoutImageEffectSupportCheckedEffectsSwitchOffBeforeTheirFirstFrame) {
    // The flag must be down before the effects wake, since the test wants them off before they
    // draw even once.
    engine::SystemInfo::supportsImageEffects = false;
    auto shader = MakeShader("any");
    // All of them share the one camera and have a supported shader, so the missing device support
    // is the sole reason left for switching off. Later Adds wake the camera object again, and that
    // must not turn the earlier effects back on.
    std::vector<engine::Behaviour*> effects = {
        Add<RadialBlurEffect>([&](RadialBlurEffect* f) { f->shader = shader; }),
        Add<SelectiveColor>([&](SelectiveColor* f) { f->shader = shader; }),
        Add<MaskTexWipe>([&](MaskTexWipe* f) { f->shader = shader; }),
        Add<Dravik_DepthOfField>([&](Dravik_DepthOfField* f) { f->shader = shader; }),
        Add<Quenta_DepthOfField>([&](Quenta_DepthOfField* f) { f->shader = shader; }),
        Add<Dravik_Blur>([&](Dravik_Blur* f) { f->shader = shader; }),
        Add<Dravik_Bloom>([&](Dravik_Bloom* f) { f->Shader = shader; }),
        Add<Dravik_ScreenGray>([&](Dravik_ScreenGray* f) { f->shader = shader; }),
        Add<GodRay>([&](GodRay* f) { f->shader = shader; }),
    };
    const auto draws = Frame();
    // typeid on the dereferenced pointer gives the dynamic type, so a failure names the effect at
    // fault rather than Behaviour.
    for (engine::Behaviour* fx : effects)
        EXPECT_FALSE(fx->enabled()) << typeid(*fx).name();
    // Only the camera's own copy to the screen.
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(nullptr, draws[0].material);
}

TEST_F(ImageEffects, AnUnsupportedShaderSwitchesTheBaseEffectsOff) {
    // Two different outcomes are compared here: a shader that is present but unsupported disables
    // the effect, while a missing shader leaves it enabled and passing the picture through.
    auto* fx = Add<RadialBlurEffect>([](RadialBlurEffect* f) { f->shader = MakeShader("RadialBlur", false); });
    auto* gray = Add<Dravik_ScreenGray>([](Dravik_ScreenGray* f) { f->shader = MakeShader("Gray", false); });
    auto* noShaderGray = Add<Dravik_ScreenGray>();
    Frame();
    EXPECT_FALSE(fx->enabled());
    EXPECT_FALSE(gray->enabled());
    EXPECT_TRUE(noShaderGray->enabled());  // no shader: it copies
    const auto draws = Frame();
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(nullptr, draws[0].material);
    // The base's material goes with the disabling.
    auto* wipe = Add<MaskTexWipe>([](MaskTexWipe* f) { f->shader = MakeShader("Wipe"); });
    // The material exists by the end of this frame. Disabling must then drop it at once, with no
    // further frame in between.
    Frame();
    ASSERT_TRUE(wipe->_material);
    wipe->SetEnabled(false);
    EXPECT_FALSE(wipe->_material);
}

TEST_F(ImageEffects, DepthOfFieldBeforeTheNearPlaneFocusesOnIt) {
    camera->SetNearClipPlane(0.3f);
    camera->SetFarClipPlane(100.0f);
    auto* fx = Add<Dravik_DepthOfField>([](Dravik_DepthOfField* f) { f->shader = MakeShader("DepthOfField"); });
    // The depth texture is requested as soon as the effect wakes, before a frame is drawn. The
    // mask isolates that bit, so other depth modes on the camera do not affect the check.
    EXPECT_EQ(engine::kDepthTextureDepth, camera->depthTextureMode() & engine::kDepthTextureDepth);
    // Zero lies in front of the near plane at 0.3. The effect raises the distance to 0.3 and
    // writes it back to its field, so the shader gets the value for the near plane itself.
    fx->focalDistance = 0.0f;
    auto draws = Frame();
    ASSERT_EQ(4u, draws.size());
    const float atNear = draws[3].values.floats.at("_focalDistance");
    EXPECT_NEAR(imagefx::FocalDistance01(*camera, 0.3f), atNear, 1e-6f);
    EXPECT_EQ(0.3f, fx->focalDistance);  // the field is clamped
    EXPECT_EQ((Size{480, 270}), SizeOf(draws[0].destination));
    // The blur runs in two steps, along y and then along x. The second step writes back into the
    // texture that held the reduced picture, so two quarter textures are enough.
    EXPECT_EQ(engine::Vec4(0.0f, 1.0f, 0.0f, 0.0f), draws[1].values.vectors.at("_offsets"));
    EXPECT_EQ(engine::Vec4(1.0f, 0.0f, 0.0f, 0.0f), draws[2].values.vectors.at("_offsets"));
    EXPECT_EQ(draws[0].destination, draws[2].destination);
    EXPECT_EQ(1, draws[3].pass);
    // 10 lies between the planes at 0.3 and 100, so it is not clamped, and a farther focus must
    // give a larger value than the near plane did.
    fx->focalDistance = 10.0f;
    draws = Frame();
    EXPECT_GT(draws[3].values.floats.at("_focalDistance"), atNear);
    fx->SetEnabled(false);
    EXPECT_EQ(0u, camera->depthTextureMode() & engine::kDepthTextureDepth);
}

TEST_F(ImageEffects, LightShaftsFadeOutOverTwoSecondsAndThenCopy) {
    GameObject* sun = world.CreateGameObject("sun");
    sun->transform()->SetPosition(Vec3(0.0f, 0.0f, 20.0f));
    auto* fx = Add<GodRay>([&](GodRay* f) {
        f->shader = MakeShader("GodRay");
        f->lightpos = sun->transform();
    });
    auto draws = Frame(0.1f);
    ASSERT_EQ(5u, draws.size());
    // A light that starts on screen is at full strength in the first frame; there is no fade-in at
    // the start.
    EXPECT_FLOAT_EQ(1.0f, draws[4].values.floats.at("_Alpha"));
    EXPECT_EQ((Size{960, 540}), SizeOf(draws[0].destination));
    EXPECT_EQ(draws[3].destination, draws[4].values.textures.at("_GodRayTex"));
    EXPECT_TRUE(fx->rayCast);
    // Behind the camera counts as off screen: half strength after one second.
    sun->transform()->SetPosition(Vec3(0.0f, 0.0f, -20.0f));
    // Ten frames of 0.1 s are one second of the two-second fade, which leaves 1 - 1/2 = 0.5. The
    // tolerance covers the rounding of ten added steps.
    for (int i = 0; i < 10; ++i)
        draws = Frame(0.1f);
    EXPECT_NEAR(0.5f, draws.back().values.floats.at("_Alpha"), 1e-4f);
    // Together with the ten frames above this makes 2.2 s. The spare 0.2 s keeps rounding in the
    // sum from leaving the fade just short of its end.
    for (int i = 0; i < 12; ++i)
        draws = Frame(0.1f);
    EXPECT_FALSE(fx->rayCast);
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(nullptr, draws[0].material);
    // Back on screen: it fades in from nothing over two seconds.
    sun->transform()->SetPosition(Vec3(0.0f, 0.0f, 20.0f));
    for (int i = 0; i < 10; ++i)
        draws = Frame(0.1f);
    EXPECT_NEAR(0.5f, draws.back().values.floats.at("_Alpha"), 1e-4f);
}

TEST_F(ImageEffects, TheMaskWipeEndsAtExactlyOne) {
    auto* fx = Add<MaskTexWipe>([](MaskTexWipe* f) { f->shader = MakeShader("Wipe"); });
    // The colour follows the wipe's Value v as (1 - v, 1 - v, 1 - v, v), so it starts at (1, 1, 1,
    // 0) and 0.1 s later stands at 0.9 and 0.1.
    EXPECT_EQ(engine::Color(1.0f, 1.0f, 1.0f, 0.0f), fx->TransitionColor);
    Frame(0.1f);
    EXPECT_EQ(engine::Color(0.9f, 0.9f, 0.9f, 0.1f), fx->TransitionColor);
    // After the first 0.1 s, twelve of these steps reach 0.94 and the thirteenth would reach 1.01.
    // The exact comparison below passes only if the overshoot is cut to 1 and the remaining frames
    // leave it there.
    for (int i = 0; i < 30; ++i)
        Frame(0.07f);
    EXPECT_EQ(1.0f, fx->Value);
    // Each enabling replays it from 0.
    fx->SetEnabled(false);
    fx->SetEnabled(true);
    // No frame has run since the enabling, so the reset must happen in the enabling itself and not
    // in the next update.
    EXPECT_EQ(0.0f, fx->Value);
    const auto draws = Frame();
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(-1, draws[0].pass);
}

TEST_F(ImageEffects, SelectiveColorWithZeroArraysSendsZeroShifts) {
    // The shift arrays are left as the component creates them, so the six colour ranges must reach
    // the shader as zero vectors.
    auto* fx = Add<SelectiveColor>([](SelectiveColor* f) { f->shader = MakeShader("Selective"); });
    auto draws = Frame();
    ASSERT_EQ(1u, draws.size());
    for (const char* range : {"_red", "_yellow", "_green", "_cyan", "_blue", "_purple"})
        EXPECT_EQ(engine::Vec4(0.0f), draws[0].values.vectors.at(range)) << range;
    fx->LOMOEffect();
    draws = Frame();
    // Red: purple 0.25, yellow -0.13, black 0.08 for R; cyan -0.35 ...
    const engine::Vec4 red = draws[0].values.vectors.at("_red");
    // Each channel averages black with two of the three inks: x leaves out cyan, y leaves out
    // purple and z leaves out yellow. With the preset's numbers that gives 0.20 / 3, -0.40 / 3 and
    // -0.02 / 3.
    EXPECT_NEAR((0.25f - 0.13f + 0.08f) / 3.0f, red.x, 1e-6f);
    EXPECT_NEAR((-0.35f - 0.13f + 0.08f) / 3.0f, red.y, 1e-6f);
    EXPECT_NEAR((-0.35f + 0.25f + 0.08f) / 3.0f, red.z, 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, draws[0].values.floats.at("_colorType"));
    // Reset changes the fields directly, so they can be checked without drawing. It also leaves
    // cyan with six entries, not an empty array.
    fx->reset();
    EXPECT_EQ(0, fx->colorType);
    EXPECT_EQ(std::vector<float>(6, 0.0f), fx->cyan);
}

// Low resolution quarters the screen (1920 / 4 = 480) and High halves it (1920 / 2 = 960). The
// blur type picks the pair of blur passes: 2 and 3 for Standard, 4 and 5 for Sgx. The threshold
// pass 1 and the final pass 0 stay the same.
TEST_F(ImageEffects, FastBloomUsesQuarterTexturesAndTheBlurTypesPasses) {
    struct Case {
        int blurType, resolution;
        Size size;
        int second, third;
    } cases[] = {{Dravik_Bloom::Standard, Dravik_Bloom::Low, {480, 270}, 2, 3},
                 {Dravik_Bloom::Sgx, Dravik_Bloom::High, {960, 540}, 4, 5}};
    for (const Case& c : cases) {
        auto* fx = Add<Dravik_Bloom>([](Dravik_Bloom* f) { f->Shader = MakeShader("FastBloom"); });
        // Both settings change after the effect has woken and still apply to the very next frame.
        fx->blurType = c.blurType;
        fx->resolution = c.resolution;
        const auto draws = Frame();
        ASSERT_EQ(4u, draws.size());
        EXPECT_EQ(1, draws[0].pass);
        EXPECT_EQ(c.size, SizeOf(draws[0].destination));
        EXPECT_EQ(c.second, draws[1].pass);
        EXPECT_EQ(c.third, draws[2].pass);
        EXPECT_EQ(0, draws[3].pass);
        EXPECT_EQ(draws[2].destination, draws[3].values.textures.at("_Bloom"));
        // Disabling alone must release the material, which is checked before the component is
        // destroyed.
        fx->SetEnabled(false);
        EXPECT_FALSE(fx->fastBloomMaterial);
        engine::Object::DestroyImmediate(fx);
    }
}

TEST_F(ImageEffects, ThresholdBloomReusesItsMaterialAndBlursInRounds) {
    auto* fx = Add<DravikBloom>([](DravikBloom* f) { f->bloomShader = MakeShader("Bloom"); });
    auto draws = Frame();
    ASSERT_EQ(8u, draws.size());  // threshold, 3 × two blurs, blend
    // Holding the pointer keeps the first material alive, so a newly built one cannot land at the
    // same address and pass for it in the later comparison.
    const engine::MaterialPtr first = fx->bloomMaterial;
    ASSERT_TRUE(first);
    // Draw 6 is the second blur of the third round: draw 0 is the threshold, and the rounds fill
    // draws 1-2, 3-4 and 5-6.
    EXPECT_FLOAT_EQ(2.2f, draws[6].values.floats.at("_BlurSize"));
    EXPECT_EQ(3, draws[7].pass);
    Frame();
    EXPECT_EQ(first, fx->bloomMaterial);
    // The shader is swapped while the effect runs, so support has to be checked again on later
    // frames, not just at the start.
    fx->bloomShader = MakeShader("Bloom", false);
    draws = Frame();
    ASSERT_EQ(1u, draws.size());  // no material: a copy
    EXPECT_EQ(nullptr, draws[0].material);
}

TEST_F(ImageEffects, BloomOnAnotherCameraMovesToTheMainCamera) {
    GameObject* other = world.CreateGameObject("cutscene camera");
    // This camera stays disabled so that it adds no draws of its own to the log.
    other->AddComponent<engine::Camera>()->SetEnabled(false);
    other->SetActive(false);
    auto* placed = other->AddComponent<Bloom>();
    placed->BloomIntensity = 3.5f;
    placed->m_groupBloomMaterial = std::make_shared<engine::Material>("group");
    placed->m_renderBloomTexShader = MakeShader("BloomTex");
    // Waking triggers the move at once: the original switches itself off, and a component carrying
    // its settings appears on the main camera before any frame.
    other->SetActive(true);
    EXPECT_FALSE(placed->enabled());
    Bloom* moved = camObject->GetComponent<Bloom>();
    ASSERT_NE(nullptr, moved);
    EXPECT_FLOAT_EQ(3.5f, moved->BloomIntensity);
    EXPECT_EQ(placed->m_groupBloomMaterial, moved->m_groupBloomMaterial);

    const auto draws = Frame();
    GameObject* bloomCam = moved->Camera_Bloom.Get();
    ASSERT_NE(nullptr, bloomCam);
    EXPECT_EQ(camObject->transform(), bloomCam->transform()->parent());
    auto* cam = bloomCam->GetComponent<engine::Camera>();
    // The bloom camera is disabled, so the effect has to render it by hand; the recorded tag and
    // shader show it drew with the replacement shader.
    EXPECT_FALSE(cam->enabled());
    EXPECT_EQ(Bloom::kBloomLayers, cam->cullingMask());
    EXPECT_EQ(moved->RenderTexture_Bloom, cam->targetTexture());
    // The height is fixed at 512 and the width follows the screen's shape: 512 x 1920 / 1080 =
    // 910.2, cut to 910.
    EXPECT_EQ((Size{910, 512}), SizeOf(moved->RenderTexture_Bloom));
    EXPECT_EQ("RenderType", cam->lastRenderTag());
    EXPECT_EQ(moved->m_renderBloomTexShader, cam->lastRenderShader());
    // The bloom camera's pyramid into its texture, then the blend.
    ASSERT_EQ(6u, draws.size());
    EXPECT_EQ(moved->RenderTexture_Bloom, draws[4].destination);
    EXPECT_EQ(Screen(), draws[5].destination);
    EXPECT_FLOAT_EQ(3.5f, draws[5].values.floats.at("_BloomFactor"));
    EXPECT_EQ(moved->RenderTexture_Bloom, draws[5].values.textures.at("_BloomTex"));
    // Destroying it takes its camera down.
    const engine::Ref<GameObject> bloomCamRef(bloomCam);
    // Destroy is deferred, unlike DestroyImmediate, and the bloom's own camera goes down as a
    // result of it, so two frames are run. The Ref turns false once the object is gone, where a
    // raw pointer would dangle.
    engine::Object::Destroy(moved);
    Frame();
    Frame();
    EXPECT_FALSE(bloomCamRef);
}

TEST_F(ImageEffects, PanelBlurHidesLayersAndScalesTheInterfaceCameraWithoutCompounding) {
    GameObject* ui = world.CreateGameObject("UICamera");
    auto* uiCam = ui->AddComponent<engine::Camera>();
    uiCam->SetEnabled(false);
    uiCam->SetRect(engine::Rect(0.0f, 0.0f, 0.5f, 0.5f));
    camObject->AddComponent<engine::BloomKitEffect>();
    auto* fx = Add<ScreenBlurEffect>([](ScreenBlurEffect* f) { f->shader = MakeShader("ScreenBlur"); });
    // The expected mask is built from the effect's own layer list, so the test follows a change to
    // that list. It must hold as soon as the effect is enabled, before a frame.
    std::uint32_t hidden = 0;
    for (int layer : ScreenBlurEffect::kHiddenLayers)
        hidden |= 1u << layer;
    EXPECT_EQ(0xFFFFFFFFu & ~hidden, camera->cullingMask());
    std::vector<BlitRecord> draws;
    // Three frames are needed to expose compounding: doubling the current rect each time would
    // take 0.5 to 1, 2 and 4.
    for (int i = 0; i < 3; ++i)
        draws = Frame();
    EXPECT_EQ(engine::Rect(0.0f, 0.0f, 1.0f, 1.0f), uiCam->rect());  // 0.5 × 2, not × 2 each frame
    EXPECT_EQ(engine::Rect(0.0f, 0.0f, 1.0f, 1.0f), camera->rect());  // restored in the render
    ASSERT_EQ(8u, draws.size());  // copy in, 3 × two blurs, copy out
    // The first copy reads a half-size picture, although the main camera's viewport is back at
    // full size once the frame is over.
    EXPECT_EQ((Size{960, 540}), SizeOf(draws[0].source));
    EXPECT_EQ(-1, draws[1].pass);
    EXPECT_FLOAT_EQ(1.0f, draws[1].values.floats.at("_BlurRadius"));
    EXPECT_EQ(Screen(), draws[7].destination);
    // With the kit's bloom on, layer 10 stays out after disabling.
    fx->SetEnabled(false);
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 10), camera->cullingMask());
    EXPECT_EQ(engine::Rect(0.0f, 0.0f, 1.0f, 1.0f), uiCam->rect());
}

TEST_F(ImageEffects, SceneColourCopyRendersIntoItsTextureAndDrawsItBack) {
    auto* fx = Add<RTSceneRen>();
    EXPECT_TRUE(fx->isAdded);
    // The buffer is attached on waking. Disabling must take it off again, or each new enabling
    // would leave another one on the camera.
    EXPECT_EQ(1, camera->commandBufferCount());
    Frame();
    EXPECT_EQ(nullptr, camera->targetTexture());  // put back after the render
    EXPECT_EQ((Size{64, 64}), SizeOf(fx->sceneColorRT()));
    EXPECT_EQ(16, fx->sceneColorRT()->depth());
    fx->ChangeRTSize(128, 32);
    // The new size applies without a frame. The texture is asked for again rather than kept from
    // before, since a resize may replace it.
    EXPECT_EQ((Size{128, 32}), SizeOf(fx->sceneColorRT()));
    fx->SetEnabled(false);
    EXPECT_FALSE(fx->isAdded);
    EXPECT_EQ(0, camera->commandBufferCount());
}

TEST_F(ImageEffects, WaveEffectsRestartTheirClockOnEachEnabling) {
    auto* ring = Add<Dravik_ScreenAngulation>([](Dravik_ScreenAngulation* f) { f->shader = MakeShader("Ring"); });
    ring->waveSpeed = 2.0f;
    Frame(0.5f);
    // Two frames of 0.5 s at speed 2 give a distance of 2.
    auto draws = Frame(0.5f);
    ASSERT_EQ(1u, draws.size());
    EXPECT_NEAR(2.0f, draws[0].values.floats.at("_curWaveDis"), 1e-4f);
    ring->SetEnabled(false);
    ring->SetEnabled(true);
    // One frame after the restart gives 0.5 x 2 = 1; a clock that had kept running would give 1.5
    // x 2 = 3.
    draws = Frame(0.5f);
    EXPECT_NEAR(1.0f, draws[0].values.floats.at("_curWaveDis"), 1e-4f);
}

}  // namespace
