// A camera's render as the frame's render step runs it (pre-cull and
// pre-render hooks, the image-effect chain, post-render), the draw log,
// shaders and material values, per-slot material instances, the skinned
// and line renderers, mesh filters, the clip animation, the animator's
// recorded calls and the injected pointer-over-UI answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/app/Input.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraEvents.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// One trace shared by all the behaviours below, so the order between different components and
// cameras can be compared as a single list. The fixture empties it for each test.
std::vector<std::string> calls;

// Notes its hooks; as an image effect it draws source into destination
// through its own material.
struct Effect : GameBehaviour, CameraRenderHandler, ImageEffect {
    std::string tag;
    // Each effect owns its material, since a draw writes its source into the material's main
    // texture.
    MaterialPtr material = std::make_shared<Material>("fx");
    void OnPreCull() override { calls.push_back(tag + " pre-cull"); }
    void OnPreRender() override { calls.push_back(tag + " pre-render"); }
    void OnPostRender() override { calls.push_back(tag + " post-render"); }
    void OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) override {
        // Both textures are dereferenced, so the chain must pass real objects; even the screen is
        // a texture, named "Screen".
        calls.push_back(tag + " image " + source->name() + " -> " + destination->name());
        Graphics::Blit(source, destination, material);
    }
};

// Only hooks, no image effect; switches the named effect off before the chain.
struct Hooks : GameBehaviour, CameraRenderHandler {
    // Not owned. Null leaves this component a pure recorder.
    Effect* switchOff = nullptr;
    void OnPreRender() override {
        calls.push_back("hooks pre-render");
        if (switchOff) switchOff->SetEnabled(false);
    }
};

// Gives each test a new world with one camera. The trace, draw log and screen size are static and
// outlive a test, so the constructor puts them into a known state before anything renders.
class RenderPipeline : public ::testing::Test {
protected:
    RenderPipeline() {
        calls.clear();
        Graphics::ClearDrawLog();
        Screen::width = 800;
        Screen::height = 600;
        cam = world.CreateGameObject("cam")->AddComponent<Camera>();
    }
    // The screen size is process-wide, so it is handed back for tests outside this fixture.
    ~RenderPipeline() override { Screen::Reset(); }
    // Effects run in the order they are added here. The game object owns the component; the
    // returned pointer is only for the test to adjust it.
    Effect* AddEffect(const std::string& tag) {
        auto* e = cam->gameObject()->AddComponent<Effect>();
        e->tag = tag;
        return e;
    }
    World world;
    Camera* cam = nullptr;
};

TEST_F(RenderPipeline, WithoutEffectsTheCameraImageIsCopiedToTheScreen) {
    // A tick runs a whole frame, including the render step, so no test calls the camera directly.
    world.Tick(0.02f);
    ASSERT_EQ(1u, Graphics::drawLog().size());
    const BlitRecord& copy = Graphics::drawLog()[0];
    EXPECT_EQ("cam image", copy.source->name());
    // The camera renders into an image of its own at the screen's size, and a final draw without a
    // material copies it out.
    EXPECT_EQ(800, copy.source->width());
    EXPECT_EQ(Camera::ScreenTexture(), copy.destination);
    EXPECT_EQ(nullptr, copy.material);

    // A target texture takes the screen's place; a disabled camera renders nothing.
    auto target = std::make_shared<RenderTexture>("target", 64, 64);
    cam->SetTargetTexture(target);
    world.Tick(0.02f);
    // The log keeps growing over ticks, so the newest draw is the last one.
    EXPECT_EQ(target, Graphics::drawLog().back().destination);
    cam->SetEnabled(false);
    world.Tick(0.02f);
    // Three ticks but two draws: the tick with the camera disabled added none.
    EXPECT_EQ(2u, Graphics::drawCount());
}

TEST_F(RenderPipeline, EffectsRunInComponentOrderPingPongingTheirImages) {
    AddEffect("a");
    AddEffect("b");
    AddEffect("c");
    world.Tick(0.02f);
    // Hooks run phase by phase, all pre-culls before any pre-render. In the chain each effect
    // reads what the one before it wrote: camera image to A, A to B, B to the screen. The last
    // effect writes to the screen itself, so no extra copy is drawn and three effects make three
    // draws.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "a pre-cull", "b pre-cull", "c pre-cull", "a pre-render", "b pre-render", "c pre-render",
                         "a image cam image -> cam effect A", "b image cam effect A -> cam effect B",
                         "c image cam effect B -> Screen", "a post-render", "b post-render", "c post-render"}));
    // Each draw keeps the material's values of its moment: the main texture
    // was the source of that draw.
    ASSERT_EQ(3u, Graphics::drawLog().size());
    EXPECT_EQ("cam image", Graphics::drawLog()[0].values.textures.at("_MainTex")->name());
    EXPECT_EQ("cam effect A", Graphics::drawLog()[1].values.textures.at("_MainTex")->name());
}

TEST_F(RenderPipeline, ADisabledEffectIsLeftOutOfTheChain) {
    Effect* a = AddEffect("a");
    Effect* b = AddEffect("b");
    // Disabled before the frame, so b gets no hooks either, and a as the only effect goes straight
    // from the camera image to the screen.
    b->SetEnabled(false);
    world.Tick(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a pre-cull", "a pre-render", "a image cam image -> Screen",
                                               "a post-render"}));

    // Switched off by a hook before the chain runs: skipped in the same render.
    b->SetEnabled(true);
    // Added last, so its pre-render runs after those of a and b. That is why a still notes its
    // pre-render but neither its image nor its post-render.
    auto* hooks = cam->gameObject()->AddComponent<Hooks>();
    // With a gone, b must take the camera image as its source rather than an image a never wrote.
    // The chain therefore has to be gathered after the pre-render hooks.
    hooks->switchOff = a;
    calls.clear();
    world.Tick(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a pre-cull", "b pre-cull", "a pre-render", "b pre-render",
                                               "hooks pre-render", "b image cam image -> Screen", "b post-render"}));
}

TEST_F(RenderPipeline, CamerasRenderByDepthWithTheCurrentCameraSet) {
    struct Watch : GameBehaviour, CameraRenderHandler {
        void OnPreRender() override { calls.push_back(Camera::current()->name()); }
    };
    cam->SetDepth(5);
    cam->gameObject()->AddComponent<Watch>();
    Camera* first = world.CreateGameObject("first")->AddComponent<Camera>();
    // Created second but with the lower depth, -1 against 5, so the expected order can only come
    // from sorting by depth.
    first->SetDepth(-1);
    first->gameObject()->AddComponent<Watch>();
    world.Tick(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "cam"}));
    // The current camera is set only while one renders; code that runs outside a render gets null.
    EXPECT_EQ(nullptr, Camera::current());
}

TEST_F(RenderPipeline, AFailingEffectEndsOnlyItsCamerasRender) {
    struct Throws : GameBehaviour, ImageEffect {
        void OnRenderImage(const RenderTexturePtr&, const RenderTexturePtr&) override {
            throw std::runtime_error("broken");
        }
    };
    cam->gameObject()->AddComponent<Throws>();
    Camera* other = world.CreateGameObject("other")->AddComponent<Camera>();
    other->SetDepth(1);
    LogCapture log;
    // The exception must not leave the tick: it is caught for each camera, logged with the
    // camera's name and text, and the other camera still renders.
    world.Tick(0.02f);
    EXPECT_TRUE(log.Contains("render of camera cam failed: broken"));
    // The effect throws before drawing anything and no fallback copy follows, so the single record
    // belongs to the other camera.
    ASSERT_EQ(1u, Graphics::drawLog().size());
    EXPECT_EQ("other image", Graphics::drawLog()[0].source->name());
}

TEST(RenderState, HasPropertyAnswersFromTheShadersDeclaredList) {
    // The registry is process-wide; clearing it first and last keeps this test independent of
    // shaders registered elsewhere.
    Shader::ClearRegistry();
    ShaderPtr rim = Shader::Register("Custom/Rim", {"_MainTex", "_RimColor"});
    EXPECT_EQ(rim, Shader::Find("Custom/Rim"));
    EXPECT_EQ(nullptr, Shader::Find("Custom/None"));
    Material m(rim);
    EXPECT_EQ("Custom/Rim", m.name());
    EXPECT_TRUE(m.HasProperty("_RimColor"));
    EXPECT_FALSE(m.HasProperty("_RimPower"));
    m.SetFloat("_RimPower", 2);  // stored, but the shader still lacks it
    EXPECT_FALSE(m.HasProperty("_RimPower"));
    // A material made from a bare name has no declared list to look in, so even the usual main
    // texture is reported as absent.
    EXPECT_FALSE(Material("plain").HasProperty("_MainTex"));
    Shader::ClearRegistry();
}

TEST(RenderState, MaterialValuesByNameWithTheirDefaults) {
    Material m("m");
    // Reading a name that was never set is allowed and gives a neutral value: 0, white, a scale of
    // one or no texture.
    EXPECT_EQ(0.0f, m.GetFloat("_Cutoff"));
    EXPECT_EQ(Color::white(), m.color());
    EXPECT_EQ(Vec2(1, 1), m.GetTextureScale("_MainTex"));
    EXPECT_EQ(nullptr, m.mainTexture());
    m.SetFloat("_Cutoff", 0.5f);
    m.SetInt("_Mode", 3);
    // The form without a name writes "_Color", as the read by name below shows; the main-texture
    // forms write "_MainTex" in the same way.
    m.SetColor(Color::red());
    m.SetVector("_Wind", Vec4(1, 2, 3, 4));
    m.SetFloatArray("_TillingArray", {1, 2});
    m.SetTextureOffset("_MainTex", Vec2(0.25f, 0));
    // Scale and offset are kept apart: setting the scale here leaves the offset of 0.25 from the
    // line above in place.
    m.SetMainTextureScale(Vec2(2, 2));
    auto tex = std::make_shared<Texture2D>("stone", 4, 4);
    m.SetMainTexture(tex);
    EXPECT_EQ(0.5f, m.GetFloat("_Cutoff"));
    EXPECT_EQ(3, m.GetInt("_Mode"));
    EXPECT_EQ(Color::red(), m.GetColor("_Color"));
    EXPECT_EQ(Vec4(1, 2, 3, 4), m.GetVector("_Wind"));
    EXPECT_EQ((std::vector<float>{1, 2}), m.GetFloatArray("_TillingArray"));
    EXPECT_EQ(Vec2(0.25f, 0), m.mainTextureOffset());
    EXPECT_EQ(Vec2(2, 2), m.GetTextureScale("_MainTex"));
    EXPECT_EQ(tex, m.GetTexture("_MainTex"));

    // A copy is an instance with the same values that changes on its own.
    Material copy(m);
    copy.SetFloat("_Cutoff", 1);
    EXPECT_EQ(0.5f, m.GetFloat("_Cutoff"));
    EXPECT_NE(copy.GetInstanceID(), m.GetInstanceID());
}

TEST(RenderState, GlobalShaderValuesAndKeywords) {
    // Globals and keywords live for the whole process, so they are reset before the defaults are
    // read and again at the end.
    Shader::ResetGlobals();
    EXPECT_EQ(0.0f, Shader::GetGlobalFloat("_FogDensity"));
    Shader::SetGlobalFloat("_FogDensity", 0.3f);
    Shader::SetGlobalColor("_FogColor", Color::blue());
    Shader::SetGlobalVector("_WindDir", Vec4(1, 0, 0, 0));
    Shader::EnableKeyword("WATER_REFLECTIVE");
    EXPECT_EQ(0.3f, Shader::GetGlobalFloat("_FogDensity"));
    EXPECT_EQ(Color::blue(), Shader::GetGlobalColor("_FogColor"));
    EXPECT_EQ(Vec4(1, 0, 0, 0), Shader::GetGlobalVector("_WindDir"));
    EXPECT_TRUE(Shader::IsKeywordEnabled("WATER_REFLECTIVE"));
    Shader::DisableKeyword("WATER_REFLECTIVE");
    EXPECT_FALSE(Shader::IsKeywordEnabled("WATER_REFLECTIVE"));
    Shader::ResetGlobals();
}

TEST(RenderState, MaterialsInstancesEverySlotOnceAndLeavesTheSharedOnesAlone) {
    World world;
    auto stone = std::make_shared<Material>("stone");
    auto moss = std::make_shared<Material>("moss");
    auto* a = world.CreateGameObject("a")->AddComponent<MeshRenderer>();
    auto* b = world.CreateGameObject("b")->AddComponent<MeshRenderer>();
    // Both renderers hold the very same two material objects, so a change leaking through a would
    // show on b.
    a->SetSharedMaterials({stone, moss});
    b->SetSharedMaterials({stone, moss});

    // The first call copies every slot and puts the copies into the renderer. Later calls return
    // those, so callers can change them without making new ones each time.
    const std::vector<MaterialPtr> mine = a->materials();
    ASSERT_EQ(2u, mine.size());
    EXPECT_EQ("stone (Instance)", mine[0]->name());
    EXPECT_EQ("moss (Instance)", mine[1]->name());
    // The elements are shared pointers, so equality means the same objects and not merely equal
    // values.
    EXPECT_EQ(mine, a->materials());        // the same copies afterwards
    EXPECT_EQ(mine, a->sharedMaterials());  // and installed
    EXPECT_EQ(mine[0], a->material());      // the first slot is not copied again
    mine[1]->SetColor(Color::green());
    EXPECT_EQ(Color::white(), moss->color());
    EXPECT_EQ(moss, b->sharedMaterials()[1]);

    // A copy of the object gets instances of its own.
    auto* c = world.Instantiate(a->gameObject())->GetComponent<MeshRenderer>();
    EXPECT_NE(mine[1], c->sharedMaterials()[1]);
    // Green shows that the new instance starts from the current values of a's instance; one made
    // from the shared moss would be white.
    EXPECT_EQ(Color::green(), c->sharedMaterials()[1]->color());
}

TEST(RenderState, DrawLogKeepsValuesOfTheirMomentAndIsBounded) {
    // Clearing also restarts the running draw count, on which the total near the end relies.
    Graphics::ClearDrawLog();
    auto mat = std::make_shared<Material>("blur");
    auto src = std::make_shared<RenderTexture>("src", 8, 8);
    auto dst = std::make_shared<RenderTexture>("dst", 8, 8);
    mat->SetFloat("_Amount", 1);
    Graphics::Blit(src, dst, mat, 2);
    // The same material object is used for both draws. The first record must still show 1
    // afterwards, so a record holds a copy of the values and not just a reference to the material.
    mat->SetFloat("_Amount", 5);
    Graphics::Blit(nullptr, dst, mat);  // a draw without a source
    const auto& log = Graphics::drawLog();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(1.0f, log[0].values.floats.at("_Amount"));
    EXPECT_EQ(2, log[0].pass);
    EXPECT_EQ(src, log[0].values.textures.at("_MainTex"));
    EXPECT_EQ(5.0f, log[1].values.floats.at("_Amount"));
    EXPECT_EQ(nullptr, log[1].source);

    // Overfills the log by going well past its limit. With the two draws above, the total is the
    // limit plus 12: the stored records stop at the limit while the count goes on.
    for (std::size_t i = 0; i < Graphics::kMaxDrawLog + 10; ++i)
        Graphics::Blit(src, dst);
    EXPECT_EQ(Graphics::kMaxDrawLog, Graphics::drawLog().size());
    EXPECT_EQ(Graphics::kMaxDrawLog + 12, Graphics::drawCount());
    Graphics::ClearDrawLog();
}

TEST(RenderState, SkinnedLineAndMeshFilterState) {
    World world;
    GameObject* body = world.CreateGameObject("body");
    GameObject* hip = world.CreateGameObject("hip");
    // The bone has to be a child of the body, because only objects inside the copied tree have a
    // copy that references can be moved to.
    hip->transform()->SetParent(body->transform(), false);
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "body";
    // Two blend shapes allow the indexes 0 and 1; a weight that was never set reads as 0.
    mesh->blendShapeCount = 2;
    mesh->uv = {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)};
    skin->SetSharedMesh(mesh);
    skin->SetRootBone(hip->transform());
    skin->SetBones({hip->transform()});
    skin->SetBlendShapeWeight(1, 40);
    EXPECT_EQ(40.0f, skin->GetBlendShapeWeight(1));
    EXPECT_EQ(0.0f, skin->GetBlendShapeWeight(0));
    {
        LogCapture log;
        skin->SetBlendShapeWeight(5, 10);  // beyond the mesh's blend shapes
        // The weight of 10 was dropped rather than stored, and reading beyond the range gives 0
        // instead of failing.
        EXPECT_EQ(0.0f, skin->GetBlendShapeWeight(5));
        EXPECT_TRUE(log.Contains("blend shape index 5 is out of range (2 blend shapes)"));
    }
    // Bones inside a copied tree point at the copies.
    GameObject* copy = world.Instantiate(body);
    auto* copiedSkin = copy->GetComponent<SkinnedMeshRenderer>();
    // If the copy kept pointing at the original hip, the copied body would follow the other
    // object's bone.
    EXPECT_EQ(copy->transform()->GetChild(0), copiedSkin->rootBone());
    EXPECT_EQ(copy->transform()->GetChild(0), copiedSkin->bones().at(0).Get());

    auto* line = world.CreateGameObject("line")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, Vec3(0, 1, 0));
    EXPECT_EQ(Vec3(0, 1, 0), line->GetPosition(1));
    {
        LogCapture log;
        // With two positions the last valid index is 1, so 2 is the first one refused.
        line->SetPosition(2, Vec3(1));
        // A count above the limit is refused as a whole, not lowered to the limit: the count stays
        // at 2, and each of the two calls logs one error.
        line->SetPositionCount(LineRenderer::kMaxPositions + 1);
        EXPECT_EQ(2, line->positionCount());
        EXPECT_EQ(2u, log.Texts(LogType::Error).size());
    }

    auto* filter = world.CreateGameObject("mesh")->AddComponent<MeshFilter>();
    filter->SetSharedMesh(mesh);
    // The first call makes a copy for this filter and keeps it, so the second call below returns
    // the same object and the shared mesh stays as it was.
    const auto own = filter->mesh();
    EXPECT_NE(mesh, own);
    EXPECT_EQ("body Instance", own->name);
    EXPECT_EQ(own, filter->mesh());
    EXPECT_EQ(mesh->uv, own->uv);
    // Lookup by type name works only for types that were registered, so this catches a component
    // whose registration is lacking.
    for (const char* name : {"SkinnedMeshRenderer", "LineRenderer", "MeshFilter", "Animation"})
        EXPECT_NE(nullptr, ComponentTypes::Find(name)) << name;
}

TEST(AnimationState, ClipsPlayByNameAndTheAnimatorRecordsItsCalls) {
    World world;
    auto* anim = world.CreateGameObject("hero")->AddComponent<Animation>();
    anim->AddClip("run");
    anim->AddClip("Stand01");
    EXPECT_FALSE(anim->isPlaying());
    // An unknown name is answered with false and starts nothing.
    EXPECT_FALSE(anim->Play("jump"));  // no such clip
    EXPECT_TRUE(anim->Play("run"));
    EXPECT_TRUE(anim->IsPlaying("run"));
    EXPECT_FALSE(anim->IsPlaying("Stand01"));
    // Starting another clip replaces the running one, so "run" no longer counts as playing.
    anim->Play("Stand01");
    EXPECT_FALSE(anim->IsPlaying("run"));
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());

    auto* animator = anim->gameObject()->AddComponent<Animator>();
    EXPECT_EQ(AnimatorCullingMode::AlwaysAnimate, animator->cullingMode());
    animator->SetCullingMode(AnimatorCullingMode::CullCompletely);
    animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    EXPECT_EQ(AnimatorUpdateMode::UnscaledTime, animator->updateMode());
    animator->StopPlayback();
    animator->SetTrigger("run");
    // Only the playback and trigger calls are recorded, in order and with their argument; the mode
    // setters before them change state without leaving an entry.
    EXPECT_EQ(animator->calls(), (std::vector<std::string>{"StopPlayback", "SetTrigger run"}));
    EXPECT_EQ(1, animator->stopPlaybackCount());
}

TEST(InputOverUI, InjectedPerFingerUntilASourceAnswers) {
    Input::Reset();
    // Answers are kept per finger, so setting finger 1 leaves finger 0 at false.
    Input::SetPointerOverUI(1, true);
    EXPECT_TRUE(Input::IsPointerOverUI(1));
    EXPECT_FALSE(Input::IsPointerOverUI(0));
    // Once a source is set it answers for every finger, in place of the injected values.
    Input::SetPointerOverUISource([](int finger) { return finger == 7; });
    Input::Reset();  // keeps the source
    EXPECT_TRUE(Input::IsPointerOverUI(7));
    EXPECT_FALSE(Input::IsPointerOverUI(1));
    // Must be removed explicitly: since Reset keeps the source, it would otherwise go on answering
    // in later tests. Without it the injected values count again, and finger 7 has none.
    Input::SetPointerOverUISource(nullptr);
    EXPECT_FALSE(Input::IsPointerOverUI(7));
    Input::SetPointerOverUI(2, true);
    // Unlike the source, an injected answer does not survive a reset.
    Input::Reset();
    EXPECT_FALSE(Input::IsPointerOverUI(2));
}

}  // namespace
