// The small effect, model and scene components and the material animators:
// delayed showings, the particle wrapper, face expressions, the wireframe,
// flip-book sheets, scrolling textures, glow planes, the mirror sweep, the
// fading blob, the spinning plane, self-destruction and screen widening.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/app/Screen.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/graphics/RawImage.h"
#include "presentation/effects/SfxComponents.h"
#include "presentation/material/MaterialAnimators.h"
#include "presentation/material/TextureAnimators.h"
#include "presentation/model/DataHolders.h"
#include "presentation/model/ModelComponents.h"
#include "presentation/scene/SceneComponents.h"
#include "tests/support/VecNear.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr testsupport::VecNear ExpectNear{1e-4f};

// Ticks of dt until the game time reaches t.
void RunUntil(engine::World& world, float t, float dt = 0.05f) {
    // The margin absorbs rounding in the summed ticks. A clock that stops a hair below t would
    // otherwise run one tick too many. Time moves in whole steps of dt, so a t between two steps
    // is overshot.
    while (engine::Time::time() < t - 1e-4f)
        world.Tick(dt);
}

TEST(SfxDelay, EachShowingBecomesVisibleOnlyAfterTheDelay) {
    engine::World world;
    engine::GameObject* fx = world.CreateGameObject("fx");
    // The object is inactive while the delay is set, so the first showing already uses 0.5 s.
    fx->SetActive(false);
    auto* delay = fx->AddComponent<SfxDelay>();
    delay->delayTime = 0.5f;
    fx->SetActive(true);  // shown at time 0
    // The component hides its object again while SetActive(true) is still running, so it is not
    // visible even for one frame.
    EXPECT_FALSE(fx->activeSelf());
    RunUntil(world, 0.45f);
    EXPECT_FALSE(fx->activeSelf());
    RunUntil(world, 0.5f);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_TRUE(delay->ready);
    fx->SetActive(false);
    // The object stays off for a while before the second showing. Its delay counts from that
    // showing at 1 s and so ends at 1.5 s.
    RunUntil(world, 1.0f);
    fx->SetActive(true);  // shown again: delayed again
    EXPECT_FALSE(fx->activeSelf());
    RunUntil(world, 1.5f);
    EXPECT_TRUE(fx->activeSelf());
}

TEST(SfxWrapper, CopiesTheTemplateWithFasterSystems) {
    engine::World world;
    engine::GameObject* source = world.CreateGameObject("template");
    source->AddComponent<engine::ParticleSystem>()->simulationSpeed = 1.0f;
    engine::GameObject* sparks = world.CreateGameObject("sparks");
    sparks->transform()->SetParent(source->transform(), false);
    // The systems have different speeds, which shows that the factor multiplies each one: 1 * 2 =
    // 2 and 0.5 * 2 = 1. Setting both to the factor would give 2 twice.
    sparks->AddComponent<engine::ParticleSystem>()->simulationSpeed = 0.5f;
    engine::GameObject* holder = world.CreateGameObject("holder");
    // The holder wakes only after source and factor are set, because the copy is made on
    // activation.
    holder->SetActive(false);
    auto* wrapper = holder->AddComponent<SfxWrapper>();
    wrapper->particleSource = source;
    wrapper->speedFactor = 2.0f;
    holder->SetActive(true);
    ASSERT_EQ(2, wrapper->particleSysCount);
    EXPECT_FLOAT_EQ(2.0f, wrapper->psArray[0]->simulationSpeed);
    EXPECT_FLOAT_EQ(1.0f, wrapper->psArray[1]->simulationSpeed);
    // The template keeps its own speed. If it were changed, a further copy made from it would be
    // sped up twice.
    EXPECT_FLOAT_EQ(1.0f, source->GetComponent<engine::ParticleSystem>()->simulationSpeed);
    engine::GameObject* copy = wrapper->particleInstance.Get();
    ASSERT_TRUE(copy);
    EXPECT_EQ(holder->transform(), copy->transform()->parent());
    EXPECT_TRUE(copy->hideFlags() & engine::kHideInHierarchy);
    // The reference turns empty once its object is destroyed. The raw pointer could not be checked
    // after that.
    engine::Ref<engine::GameObject> copyRef(copy);
    // Destroy takes effect during the next tick. The copy is a child of the holder, so it goes
    // with it and nothing hidden is left in the scene.
    engine::Object::Destroy(holder);
    world.Tick(0.05f);
    EXPECT_FALSE(copyRef);
}

TEST(AjustFace, ExpressionsSetTheirBlendShapes) {
    engine::World world;
    engine::GameObject* head = world.CreateGameObject("head");
    engine::GameObject* face = world.CreateGameObject("face");
    face->transform()->SetParent(head->transform(), false);
    auto faceMesh = std::make_shared<engine::Mesh>();
    // The mesh needs more shapes than the highest index used below, which is 45.
    faceMesh->blendShapeCount = 50;
    auto* skin = face->AddComponent<engine::SkinnedMeshRenderer>();
    skin->SetSharedMesh(faceMesh);
    auto* ajust = head->AddComponent<AjustFace>();
    ajust->SetWeixiao(100);
    EXPECT_EQ(100, ajust->weixiao());
    // The renderer was not assigned. The component on the head found it on the child object.
    EXPECT_EQ(skin, ajust->smr());
    // Each expression drives one fixed shape index, 45 for this one and 36 for the next, and the
    // whole number passes over as the weight.
    EXPECT_FLOAT_EQ(100.0f, skin->GetBlendShapeWeight(45));
    ajust->SetCloseeye(30);
    EXPECT_FLOAT_EQ(30.0f, skin->GetBlendShapeWeight(36));
    EXPECT_EQ(0, BriselAR::ColorfulMonsterGen::evalMaxGrade(3, 2, 1));
}

TEST(ShowLineOnly, DrawsARedWireframe) {
    engine::World world;
    // The component gets its shader by this name, so it has to be registered before the tick.
    engine::Shader::Register("Quenta/WireFrame", {"_LineColor"});
    engine::GameObject* go = world.CreateGameObject("mesh");
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<engine::Material>("old"));
    go->AddComponent<ShowLineOnly>();
    world.Tick(0.05f);
    ASSERT_TRUE(r->sharedMaterial()->shader());
    EXPECT_EQ("Quenta/WireFrame", r->sharedMaterial()->shader()->name());
    EXPECT_EQ(engine::Color::red(), r->sharedMaterial()->GetColor("_LineColor"));
    // The registry is shared by the whole process, so it is emptied for the tests that follow.
    engine::Shader::ClearRegistry();
}

// The world and the material are members with initialisers, so they exist before the constructor
// body uses them, although they are declared below it. The test keeps the material it gave to the
// image and reads the offsets from it.
struct Sheet {
    Sheet(int x, int y, bool loop) {
        go = world.CreateGameObject("sheet");
        auto* image = go->AddComponent<engine::RawImage>();
        image->SetMaterial(material);
        anim = go->AddComponent<AnimatedTextureUV>();
        anim->uvAnimationTileX = x;
        anim->uvAnimationTileY = y;
        anim->loop = loop;
    }
    engine::World world;
    engine::MaterialPtr material = std::make_shared<engine::Material>("sheet");
    engine::GameObject* go = nullptr;
    AnimatedTextureUV* anim = nullptr;
};

TEST(AnimatedTextureUV, ShowsTheFrameOfTheClock) {
    Sheet s(24, 1, true);
    // The sheet runs at 10 frames a second. At 2.35 s the clock is at frame 23, the last of 24, so
    // u is 23 / 24. At 2.4 s frame 24 wraps to 0.
    RunUntil(s.world, 2.35f);
    ExpectNear(s.material->GetTextureOffset("_MainTex"), Vec2(23.0f / 24.0f, 0.0f));
    ExpectNear(s.material->GetTextureScale("_MainTex"), Vec2(1.0f / 24.0f, 1.0f));
    RunUntil(s.world, 2.4f);
    ExpectNear(s.material->GetTextureOffset("_MainTex"), Vec2(0.0f, 0.0f));

    // A new Sheet brings a new World, whose clock starts at 0 again. Otherwise RunUntil would
    // return without a tick.
    Sheet rows(4, 2, true);
    RunUntil(rows.world, 0.5f);  // frame 5: second row, second column
    // With 4 columns, frame 5 is column 1 and row 1, counted from 0. Column 1 gives u = 1 / 4.
    // Rows count from the top while v grows upward, so the second of two rows is at v = 0.
    ExpectNear(rows.material->GetTextureOffset("_MainTex"), Vec2(0.25f, 0.0f));
    RunUntil(rows.world, 0.1f + 0.5f);
    // Destroying the animator writes a fixed offset and scale to the material. They do not depend
    // on the tile counts: a frame of this 4 by 2 sheet would have the scale (0.25, 0.5).
    engine::Object::DestroyImmediate(rows.anim);
    ExpectNear(rows.material->GetTextureOffset("_MainTex"), Vec2(0.0f, 0.5f));
    ExpectNear(rows.material->GetTextureScale("_MainTex"), Vec2(0.5f, 0.5f));
}

TEST(AnimatedTextureUV, WithoutLoopItFreezesAndWithoutTilesItDoesNothing) {
    Sheet s(24, 1, false);
    RunUntil(s.world, 2.35f);  // frozen on the frame shown just before 1 s
    // Playback stops at 1 s, however many frames are left. With ticks of 0.05 s the last update is
    // at 0.95 s, which is frame 9 of 24.
    ExpectNear(s.material->GetTextureOffset("_MainTex"), Vec2(9.0f / 24.0f, 0.0f));
    // No columns would mean a division by 0 for the tile size. The material must not receive an
    // offset at all, which the empty table shows.
    Sheet none(0, 1, true);
    RunUntil(none.world, 0.5f);
    EXPECT_TRUE(none.material->values().textureOffsets.empty());
}

TEST(UVmove_tile, ScrollsTheMainTextureWithTheClock) {
    engine::World world;
    engine::GameObject* go = world.CreateGameObject("belt");
    auto* r = go->AddComponent<engine::MeshRenderer>();
    auto texture = std::make_shared<engine::Texture2D>("belt");
    auto shared = std::make_shared<engine::Material>("belt");
    shared->SetMainTexture(texture);
    r->SetSharedMaterial(shared);
    auto* move = go->AddComponent<UVmove_tile>();
    move->m_SpeedU = 0.5f;
    move->m_SpeedV = -1.0f;
    move->Tile = false;
    RunUntil(world, 1.0f);
    // The offset is speed times clock time, so after 1 s it equals the two speeds. It is not
    // wrapped, as the -1 shows.
    ExpectNear(r->material()->mainTextureOffset(), Vec2(0.5f, -1.0f));
    // With Tile off the texture is clamped. The wrap mode belongs to the texture, so every
    // material using that texture is affected.
    EXPECT_EQ(engine::TextureWrapMode::Clamp, texture->wrapMode);
    EXPECT_TRUE(shared->values().textureOffsets.empty());  // the renderer's own copy moves
}

TEST(uvAnimation, ScrollsTheSharedMaterialAndWraps) {
    engine::World world;
    auto shared = std::make_shared<engine::Material>("water");
    auto* r = world.CreateGameObject("a")->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(shared);
    auto* uv = r->gameObject()->AddComponent<uvAnimation>();
    // A tick of zero length lets the component start without scrolling, so the offset set next is
    // not overwritten by its start.
    world.Tick(0.0f);
    uv->uvOffset = Vec2(0.95f, 0.0f);
    world.Tick(0.1f);
    // The tick adds 0.1 to 0.95, and 1.05 wraps to 0.05. The shared material itself is changed, so
    // all renderers using it scroll together.
    ExpectNear(shared->GetTextureOffset("_MainTex"), Vec2(0.05f, 0.0f));
    // A disabled renderer stops the scrolling. Otherwise the next tick would bring the offset to
    // 0.15.
    r->SetEnabled(false);
    world.Tick(0.1f);
    ExpectNear(shared->GetTextureOffset("_MainTex"), Vec2(0.05f, 0.0f));
}

TEST(GlowPlane, ShrinksAndDimsNearThePlayerWhileSeen) {
    engine::World world;
    engine::GameObject* player = world.CreateGameObject("hero");
    player->SetTag("Player");
    engine::GameObject* plane = world.CreateGameObject("glow");
    plane->transform()->SetLocalScale(Vec3(2));
    auto* r = plane->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<engine::Material>("glow"));
    auto* glow = plane->AddComponent<GlowPlane>();
    world.Tick(0.05f);
    EXPECT_FALSE(glow->enabled());  // until a camera sees it
    EXPECT_EQ(player->transform(), glow->playerTransform.Get());
    // Visibility goes off and on so that the plane is told of a change. The glow component is
    // enabled and disabled by these changes and does its work only while seen.
    r->SetVisible(false);
    r->SetVisible(true);
    ASSERT_TRUE(glow->enabled());
    // Height is left out of the distance: sqrt(6 * 6 + 8 * 8) = 10, although the player is also 3
    // higher. At this distance the plane has its full scale and a tint of 0.5.
    player->transform()->SetPosition(Vec3(6, 3, 8));  // 10 away on the ground
    world.Tick(0.05f);
    ExpectNear(plane->transform()->localScale(), Vec3(2));
    const engine::Color far = r->material()->GetColor("_TintColor");
    EXPECT_FLOAT_EQ(0.5f, far.r);
    // On the ground the distance is 0 in spite of the height of 5. The scale stops at a tenth of
    // the original, 2 * 0.1 = 0.2, and the tint at 0.2, so the plane does not vanish.
    player->transform()->SetPosition(Vec3(0, 5, 0));  // right above it
    world.Tick(0.05f);
    ExpectNear(plane->transform()->localScale(), Vec3(0.2f));
    EXPECT_FLOAT_EQ(0.2f, r->material()->GetColor("_TintColor").r);
    r->SetVisible(false);
    EXPECT_FALSE(glow->enabled());
    glow->OnDrawGizmos();
    ASSERT_FALSE(engine::Gizmos::Commands().empty());
    EXPECT_FLOAT_EQ(0.125f, engine::Gizmos::Commands().back().color.a);
    // The gizmo commands are collected globally, so they are cleared for later tests.
    engine::Gizmos::Clear();
}

TEST(MirrorEffect, SendsASawToothAndNothingWithoutASweepTime) {
    engine::World world;
    auto shared = std::make_shared<engine::Material>("mirror");
    engine::GameObject* go = world.CreateGameObject("mirror");
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(shared);
    auto* mirror = go->AddComponent<MirrorEffect>();
    for (int i = 0; i < 8; ++i)
        world.Tick(0.125f);
    EXPECT_FLOAT_EQ(0.5f, shared->GetFloat("_Speed"));  // one second after enabling
    for (int i = 0; i < 8; ++i)
        world.Tick(0.125f);
    // The value is the elapsed time over the sweep time of 2 s. Exactly 2 s still gives the full
    // 1, and only a later tick starts again, at 0 and not at the 0.0625 that a plain remainder
    // would give.
    EXPECT_FLOAT_EQ(1.0f, shared->GetFloat("_Speed"));
    world.Tick(0.125f);
    EXPECT_FLOAT_EQ(0.0f, shared->GetFloat("_Speed"));  // past 2 s it restarts
    mirror->maxspeed = 0.0f;
    // A value the sweep did not write serves as a marker. It must survive the tick, because a
    // sweep time of 0 would otherwise be a division by 0.
    shared->SetFloat("_Speed", 0.25f);
    world.Tick(0.1f);
    EXPECT_FLOAT_EQ(0.25f, shared->GetFloat("_Speed"));
}

TEST(FadInOut, FadesWithTheShadowShaderAndIsGoneAfterItsLife) {
    engine::World world;
    engine::GameObject* blob = world.CreateGameObject("blob");
    auto* r = blob->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<engine::Material>("blob"));
    auto* fade = blob->AddComponent<FadInOut>();
    fade->shadowShader = std::make_shared<engine::Shader>("Shadow", std::vector<std::string>{"_Color"});
    fade->shadowColor = engine::Color(1, 1, 1, 0.5f);
    world.Tick(0.5f);
    EXPECT_EQ(fade->shadowShader, r->material()->shader());
    world.Tick(0.5f);
    // The fade starts with the first tick, at 0.5 s, so 0.5 s have passed here. Alpha is the life
    // left times the shadow colour's alpha: (2 - 0.5) * 0.5 = 0.75.
    EXPECT_NEAR((2.0f - 0.5f) * 0.5f, r->material()->GetColor("_Color").a, 1e-5f);
    engine::Ref<engine::GameObject> ref(blob);
    // The clock is now at 2.4 s, which is 1.9 s after the start, so the object must still be
    // there.
    world.Tick(1.4f);
    EXPECT_TRUE(ref);
    world.Tick(0.2f);  // 2.1 s after its start: gone
    EXPECT_FALSE(ref);

    // Without a material it switches itself off.
    auto* bare = world.CreateGameObject("bare")->AddComponent<FadInOut>();
    // The renderer has no material, so there is nothing to fade. It is added before the first
    // tick, and the component looks for it only after that.
    bare->gameObject()->AddComponent<engine::MeshRenderer>();
    world.Tick(0.1f);
    EXPECT_FALSE(bare->enabled());
}

TEST(PlanRotate, TurnsAboutItsOwnAxis) {
    engine::World world;
    engine::GameObject* go = world.CreateGameObject("fan");
    auto* spin = go->AddComponent<PlanRotate>();
    spin->_axis = PlanRotate::Axis::y;
    world.Tick(0.5f);
    // Half a second at the default speed of 100 degrees a second gives 50. The wider tolerance
    // allows for rounding when angles are taken from a rotation.
    ExpectNear(go->transform()->localEulerAngles(), Vec3(0, 50, 0), 1e-3f);
}

TEST(SceneComponents, DestructionDelaysFacingAndScreenWidth) {
    engine::World world;
    engine::Ref<engine::GameObject> quick(world.CreateGameObject("quick"));
    quick->AddComponent<EffectDestory>();
    world.Tick(0.05f);
    EXPECT_FALSE(quick);  // destoryTime 0: gone on its first frame

    engine::GameObject* kept = world.CreateGameObject("kept");
    auto* manual = kept->AddComponent<AutoDestroy>();
    // Without automatic destruction the object outlives the wait below, while the timed one is
    // gone by then. It goes only through OnCompleteDestroy, which works at once and needs no tick.
    manual->autoDestroy = false;
    engine::Ref<engine::GameObject> timed(world.CreateGameObject("timed"));
    timed->AddComponent<AutoDestroy>()->time = 0.5f;
    RunUntil(world, 1.0f);
    EXPECT_FALSE(timed);
    engine::Ref<engine::GameObject> keptRef(kept);
    EXPECT_TRUE(keptRef);
    manual->OnCompleteDestroy();
    EXPECT_FALSE(keptRef);

    engine::GameObject* hidden = world.CreateGameObject("hidden");
    engine::GameObject* part = world.CreateGameObject("part");
    part->transform()->SetParent(hidden->transform(), false);
    hidden->AddComponent<Delay>()->delayTime = 0.3f;
    world.Tick(0.05f);
    EXPECT_FALSE(hidden->activeSelf());
    // The child's own flag is off as well: Delay switches each child by itself, so it also has to
    // switch them on again.
    EXPECT_FALSE(part->activeSelf());
    // The clock has already run in this test, so the wait is counted from the present time.
    RunUntil(world, engine::Time::time() + 0.3f);
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_TRUE(part->activeSelf());

    engine::GameObject* looker = world.CreateGameObject("looker");
    looker->AddComponent<lookk>()->target = world.CreateGameObject("target")->transform();
    looker->GetComponent<lookk>()->target->SetPosition(Vec3(5, 0, 0));
    world.Tick(0.05f);
    ExpectNear(looker->transform()->forward(), Vec3(1, 0, 0));

    engine::Screen::width = 1920;
    engine::Screen::height = 1080;
    engine::GameObject* wide = world.CreateGameObject("wide");
    wide->transform()->SetLocalScale(Vec3(1, 2, 3));
    wide->AddComponent<ArtScript::AutoSetScreenSize>();
    world.Tick(0.05f);
    // Only x is fitted to the 1920 by 1080 screen, while y and z keep their values.
    ExpectNear(wide->transform()->localScale(), Vec3(0.48f, 2, 3));
    // The ratio of width to height would be a division by 0 here, so the scale must stay as it
    // was.
    engine::Screen::height = 0;  // a screen without a height is left alone
    engine::GameObject* flat = world.CreateGameObject("flat");
    flat->AddComponent<ArtScript::AutoSetScreenSize>();
    world.Tick(0.05f);
    // The screen size is global. It is reset before the last check, so that later tests get the
    // default again.
    engine::Screen::Reset();
    ExpectNear(flat->transform()->localScale(), Vec3(1));
}

}  // namespace
