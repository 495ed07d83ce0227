// Engine helpers: conversions and ray casts through the main camera, debug
// rays, liveness and callback validity, audio sources, pointer-event names,
// the lightmap switch, animator controllers and memory figures.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/scene/EngineUtils.h"
#include "engine/anim/Animator.h"
#include "engine/app/ProcessMemory.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Lightmap.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/events/PointerEvents.h"

using engine::GameObject;
using engine::Vec3;
using EU = Utils::EngineUtils;

namespace {

// Holds the process-wide state these tests share: the screen size, debug lines, lightmap table,
// EU::texture2D and the script heap hooks. The constructor sets a known start and the destructor
// puts things back, so one test cannot leak into the next. Google Test builds a new fixture for
// each TEST_F, so each test also starts with an empty world.
class EngineUtilsTest : public ::testing::Test {
protected:
    EngineUtilsTest() : w0_(engine::Screen::width), h0_(engine::Screen::height) {
        // With 800 by 600 the view centre is pixel (400, 300), the point that the camera tests
        // below expect for anything straight ahead.
        engine::Screen::width = 800;
        engine::Screen::height = 600;
        engine::Debug::ClearLines();
        engine::LightmapSettings::lightmaps().clear();
        EU::texture2D.reset();
    }
    ~EngineUtilsTest() override {
        engine::Screen::width = w0_;
        engine::Screen::height = h0_;
        engine::LightmapSettings::lightmaps().clear();
        EU::texture2D.reset();
        // A test's hooks capture its own locals by reference, so they must not stay registered
        // once the test is over.
        engine::ProcessMemory::ClearScriptHeap();
    }

    // The main camera at the origin looking along +Z.
    engine::Camera* MainCamera() {
        GameObject* go = world.CreateGameObject("Main Camera");
        go->SetTag("MainCamera");
        return go->AddComponent<engine::Camera>();
    }
    // A unit box centred at `center` on `layer`.
    GameObject* Box(const Vec3& center, int layer = 0) {
        GameObject* go = world.CreateGameObject("box");
        go->transform()->SetPosition(center);
        go->SetLayer(layer);
        go->AddComponent<engine::BoxCollider>();
        return go;
    }

    engine::World world;

private:
    int w0_, h0_;
};

TEST_F(EngineUtilsTest, ScreenToWorldHitsCollidersThroughTheMainCamera) {
    MainCamera();
    Box(Vec3(0, 0, 10));
    Box(Vec3(3, 0, 10), 2);                                              // the ignore-ray-cast layer
    // Scaled to 10, the box reaches 5 units either side of its centre, so its near face is at z =
    // 120000 - 5 = 119995. The offset to the left keeps it out of the way of the ray through the
    // screen centre.
    Box(Vec3(-60000, 0, 120000))->transform()->SetLocalScale(Vec3(10));  // beyond 99999
    const Vec3 centre(400, 300, 0);
    // Projecting the box centres gives pixels whose rays run back through those centres. Such a
    // ray meets the near face short of the centre, so x shrinks with z: for the box at x = 3 it is
    // 3 * 9.5 / 10 = 2.85.
    const Vec3 toLayer2 = engine::Camera::main()->WorldToScreenPoint(Vec3(3, 0, 10));
    const Vec3 toFar = engine::Camera::main()->WorldToScreenPoint(Vec3(-60000, 0, 120000));

    struct Case {
        const char* what;
        Vec3 screen;
        int mask;
        Vec3 expected;
    };
    // A miss gives the zero vector. As a plain bit mask, -1 would include layer 2, but here it
    // stands for the default layers with no length limit. Any other mask is taken as layer bits
    // and also bounds the ray, which is why the far box is hit with -1 and missed with mask 1
    // through the same pixel.
    const std::vector<Case> cases = {
        {"default layers hit the near face", centre, -1, Vec3(0, 0, 9.5f)},
        {"explicit mask with layer 0", centre, 1, Vec3(0, 0, 9.5f)},
        {"mask without the box's layer", centre, 1 << 4, Vec3(0)},
        {"empty space", Vec3(0, 0, 0), -1, Vec3(0)},
        {"layer 2 is not in the defaults", toLayer2, -1, Vec3(0)},
        {"layer 2 by mask", toLayer2, 1 << 2, Vec3(3 * 0.95f, 0, 9.5f)},
        {"unbounded default length", toFar, -1, Vec3(-60000 * (119995.0f / 120000), 0, 119995)},
        {"a mask limits the length", toFar, 1, Vec3(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 p = EU::ScreenToWorld(c.screen, c.mask);
        // The tolerance grows with depth and serves all three axes, since an error in the ray's
        // direction shifts x and y in proportion to distance. At z = 9.5 it is 0.01, at z = 119995
        // about 1.2.
        const float tol = std::max(1e-2f, std::abs(c.expected.z) * 1e-5f);  // far hits are less precise
        EXPECT_NEAR(c.expected.x, p.x, tol);
        EXPECT_NEAR(c.expected.y, p.y, tol);
        EXPECT_NEAR(c.expected.z, p.z, tol);
    }
}

TEST_F(EngineUtilsTest, CameraOperationsNeedAMainCamera) {
    // These have to run before MainCamera(), while the world still has no camera at all.
    EXPECT_THROW(EU::WorldToScreen(Vec3(0)), std::runtime_error);
    EXPECT_THROW(EU::ScreenToWorld(Vec3(0), -1), std::runtime_error);
    EXPECT_THROW(EU::DrawRay(Vec3(0), 1), std::runtime_error);

    MainCamera();
    const engine::Vec2 p = EU::WorldToScreen(Vec3(0, 0, 10));
    EXPECT_NEAR(400.0f, p.x, 1e-3f);
    EXPECT_NEAR(300.0f, p.y, 1e-3f);
    const engine::Vec2 right = EU::WorldToScreen(Vec3(1, 0, 10));
    // Just the direction is checked here, because the exact pixel depends on the camera's field of
    // view.
    EXPECT_GT(right.x, 400.0f);
}

TEST_F(EngineUtilsTest, DebugRaysAreMagentaOverEverythingAndThePlacedCubeIsNamedByTime) {
    engine::Camera* camera = MainCamera();
    camera->transform()->SetPosition(Vec3(1, 2, 3));

    // The argument is the end point in world space, not a direction: the line runs from the
    // camera's position to (5, 5, 5).
    EU::DrawRay(Vec3(5, 5, 5), 2.0f);
    ASSERT_EQ(1u, engine::Debug::Lines().size());
    const engine::DebugLine line = engine::Debug::Lines()[0];
    EXPECT_EQ(Vec3(1, 2, 3), line.start);
    EXPECT_EQ(Vec3(5, 5, 5), line.end);
    EXPECT_EQ(engine::Color(1, 0, 1, 1), line.color);
    EXPECT_FLOAT_EQ(2.0f, line.duration);
    EXPECT_FALSE(line.depthTest);
    // After 1.5 of its 2 seconds the line must still be there; the next tick brings the total to
    // 2.5 and removes it.
    world.Tick(1.5f);
    EXPECT_EQ(1u, engine::Debug::Lines().size());
    world.Tick(1.0f);
    EXPECT_TRUE(engine::Debug::Lines().empty());  // its time is up

    EU::DrawRayAndPlaceCube(Vec3(7, 0, 0), 1.0f);
    EXPECT_EQ(1u, engine::Debug::Lines().size());
    GameObject* cube = nullptr;
    // The cube's name is a clock time and cannot be known beforehand, so the cube is found by its
    // MeshRenderer, which the camera object was not given.
    world.VisitObjects(
        [&](GameObject* go) {
            if (go->GetComponent<engine::MeshRenderer>()) cube = go;
            return cube == nullptr;
        },
        true);
    ASSERT_NE(nullptr, cube);
    // Matching the shape of the name rather than a value keeps the test independent of the moment
    // it runs.
    EXPECT_TRUE(std::regex_match(cube->name(), std::regex(R"(\d\d:\d\d:\d\d)"))) << cube->name();
    EXPECT_EQ(Vec3(7, 0, 0), cube->transform()->position());
    EXPECT_NE(nullptr, cube->GetComponent<engine::BoxCollider>());
}

TEST_F(EngineUtilsTest, LivenessAndCallbackValidity) {
    GameObject* go = world.CreateGameObject("target");
    // The reference is taken while the object lives and is used again after its destruction, so it
    // has to notice the death by itself.
    engine::Ref<engine::Object> ref(go);
    EXPECT_TRUE(EU::IsObjectAlive(ref));
    EXPECT_FALSE(EU::IsObjectAlive(nullptr));

    // No target at all marks a static callback, which is valid. That differs from a target that
    // has died, as in deadCb below.
    EU::Callback staticCb{"OnStatic", std::nullopt};
    EU::Callback liveCb{"OnLive", ref};
    engine::LogCapture log;
    EXPECT_FALSE(EU::IsCallbackValid(nullptr));
    EXPECT_TRUE(EU::IsCallbackValid(&staticCb));
    EXPECT_TRUE(EU::IsCallbackValid(&liveCb));
    // A null callback is rejected without a message; the log entry is kept for a callback whose
    // target is gone.
    EXPECT_TRUE(log.Entries().empty());

    engine::Object::DestroyImmediate(go);
    EXPECT_FALSE(EU::IsObjectAlive(ref));
    EU::Callback deadCb{"OnDone", ref};
    EXPECT_FALSE(EU::IsCallbackValid(&deadCb));
    // Comparing the whole list proves there was exactly one error, so IsObjectAlive on the dead
    // reference logged nothing.
    EXPECT_EQ(std::vector<std::string>{"Target for callback OnDone is null."},
              log.Texts(engine::LogType::Error));
}

// The handler bodies are empty because no event is sent: GetMsgReceiver is judged by the
// interfaces a component implements.
struct ClickHandler : engine::Component, engine::PointerClickHandler {
    void OnPointerClick(engine::PointerEventData&) override {}
};
// Two interfaces on one component, so a single AddComponent has to yield two names.
struct UpDownHandler : engine::Component, engine::PointerUpHandler, engine::PointerDownHandler {
    void OnPointerUp(engine::PointerEventData&) override {}
    void OnPointerDown(engine::PointerEventData&) override {}
};
// Inside this namespace the struct hides the engine interface of the same name, so the base must
// be written with engine::.
struct DragHandler : engine::Component, engine::DragHandler {
    void OnDrag(engine::PointerEventData&) override {}
};
struct BeginDragHandler : engine::Component, engine::BeginDragHandler {
    void OnBeginDrag(engine::PointerEventData&) override {}
};
struct EndDragHandler : engine::Component, engine::EndDragHandler {
    void OnEndDrag(engine::PointerEventData&) override {}
};

TEST_F(EngineUtilsTest, MessageReceiversAreListedInTheFixedOrder) {
    using Names = std::vector<std::string>;
    GameObject* endOnly = world.CreateGameObject("end");
    endOnly->AddComponent<EndDragHandler>();
    GameObject* beginOnly = world.CreateGameObject("begin");
    beginOnly->AddComponent<BeginDragHandler>();
    GameObject* all = world.CreateGameObject("all");
    all->AddComponent<EndDragHandler>();  // added first, listed last
    all->AddComponent<DragHandler>();
    all->AddComponent<UpDownHandler>();
    all->AddComponent<BeginDragHandler>();
    all->AddComponent<ClickHandler>();
    GameObject* none = world.CreateGameObject("none");

    EXPECT_EQ(Names{"OnEndDrag"}, EU::GetMsgReceiver(endOnly));
    EXPECT_EQ(Names{"OnBeginDrag"}, EU::GetMsgReceiver(beginOnly));
    // Five components give six names, in an order unrelated to the order of adding. The extra
    // parentheses stop the macro from splitting the braced list at its commas.
    EXPECT_EQ((Names{"OnPointerClick", "OnPointerUp", "OnPointerDown", "OnDrag", "OnBeginDrag", "OnEndDrag"}),
              EU::GetMsgReceiver(all));
    EXPECT_EQ(Names{}, EU::GetMsgReceiver(none));
    EXPECT_EQ(Names{}, EU::GetMsgReceiver(nullptr));
}

// With a single lightmap, disabling stores its colour texture in EU::texture2D and empties the
// table; enabling builds a one-entry table from the stored texture.
TEST_F(EngineUtilsTest, LightmapSwitchRemembersTheSingleColourTexture) {
    auto day = std::make_shared<engine::Texture2D>("day");
    engine::LightmapSettings::SetLightmaps({engine::LightmapData{day, nullptr, nullptr}});

    EU::DisableLightmap();
    EXPECT_TRUE(engine::LightmapSettings::lightmaps().empty());
    EXPECT_EQ(day, EU::texture2D);
    EU::EnableLightmap();
    ASSERT_EQ(1u, engine::LightmapSettings::lightmaps().size());
    EXPECT_EQ(day, engine::LightmapSettings::lightmaps()[0].lightmapColor);

    // Several lightmaps: nothing is remembered on disable; enable without a
    // remembered one takes the first of the table as it stands.
    EU::texture2D.reset();
    auto a = std::make_shared<engine::Texture2D>("a");
    auto b = std::make_shared<engine::Texture2D>("b");
    engine::LightmapSettings::SetLightmaps({{a, nullptr, nullptr}, {b, nullptr, nullptr}});
    // Of the two entries just a survives: the table shrinks to one and a becomes the remembered
    // texture.
    EU::EnableLightmap();
    ASSERT_EQ(1u, engine::LightmapSettings::lightmaps().size());
    EXPECT_EQ(a, engine::LightmapSettings::lightmaps()[0].lightmapColor);
    EXPECT_EQ(a, EU::texture2D);

    engine::LightmapSettings::SetLightmaps({{a, nullptr, nullptr}, {b, nullptr, nullptr}});
    // EU::texture2D still holds a from the step before, so without this reset the null check below
    // could not show that disabling two lightmaps stores nothing.
    EU::texture2D.reset();
    EU::DisableLightmap();
    EXPECT_EQ(nullptr, EU::texture2D);
    EXPECT_TRUE(engine::LightmapSettings::lightmaps().empty());

    engine::LogCapture log;
    EU::EnableLightmap();  // nothing to remember: reported
    EXPECT_EQ(std::vector<std::string>{"登录场景没有光照贴图"}, log.Texts(engine::LogType::Error));
}

TEST_F(EngineUtilsTest, AudioSourcesAndAnimatorControllers) {
    GameObject* go = world.CreateGameObject("speaker");
    // The three numbers differ, so a mix-up of blend, minimum and maximum distance would show.
    engine::AudioSource* source =
        EU::AddAudioComponent(go, 0.75f, 2.0f, 40.0f, engine::AudioRolloffMode::Linear);
    ASSERT_NE(nullptr, source);
    EXPECT_EQ(source, go->GetComponent<engine::AudioSource>());
    EXPECT_FLOAT_EQ(0.75f, source->spatialBlend());
    EXPECT_FLOAT_EQ(2.0f, source->minDistance());
    EXPECT_FLOAT_EQ(40.0f, source->maxDistance());
    EXPECT_EQ(engine::AudioRolloffMode::Linear, source->rolloffMode());
    EXPECT_EQ(nullptr, EU::AddAudioComponent(nullptr, 0, 0, 0, engine::AudioRolloffMode::Linear));

    auto* animator = go->AddComponent<engine::Animator>();
    // A result comes back just for an override controller. A null animator, an animator without a
    // controller and one with a plain controller each give null.
    EXPECT_EQ(nullptr, EU::GetAnimatorController(nullptr));
    EXPECT_EQ(nullptr, EU::GetAnimatorController(animator));  // no controller
    auto base = std::make_shared<engine::RuntimeAnimatorController>("base");
    animator->SetRuntimeAnimatorController(base);
    EXPECT_EQ(nullptr, EU::GetAnimatorController(animator));  // not an override
    auto over = std::make_shared<engine::AnimatorOverrideController>(base, "over");
    animator->SetRuntimeAnimatorController(over);
    EXPECT_EQ(over, EU::GetAnimatorController(animator));
}

TEST_F(EngineUtilsTest, CollectionAndTotalsGoThroughTheScriptHeap) {
    std::vector<bool> collections;
    std::int64_t scriptBytes = 1 << 20;
    // The first hook records whether a full collection was asked for, the second reports the
    // script heap's size. A full collection shrinks that size from 1 MiB to 1 KiB, which makes its
    // effect visible in the totals.
    engine::ProcessMemory::SetScriptHeap({[&](bool full) {
                                              collections.push_back(full);
                                              if (full) scriptBytes = 1 << 10;
                                          },
                                          [&] { return scriptBytes; }});
    EU::RuntimeGc0();
    EU::RuntimeGc();
    EXPECT_EQ((std::vector<bool>{false, true}), collections);

    // The full collection above left 1 KiB, so the size is raised again before the totals are
    // compared.
    scriptBytes = 1 << 20;
    const std::int64_t heap = engine::ProcessMemory::HeapInUse();
    EXPECT_GE(heap, 0);  // sanitizer allocators report nothing here
    const std::int64_t without = EU::GetTotalMemory(false);
    // The total is the script heap plus the process heap. Asking for half of the earlier heap
    // figure leaves room for allocations and frees in between.
    EXPECT_GE(without, (1 << 20) + heap / 2);  // the heap moves a little between reads
    EXPECT_EQ(2u, collections.size());
    // Passing true runs one collection before reading. The script share then falls by 1048576 -
    // 1024 = 1047552 bytes, far more than the process heap is expected to move.
    const std::int64_t with = EU::GetTotalMemory(true);
    EXPECT_EQ(3u, collections.size());
    EXPECT_LT(with, without);

    engine::ProcessMemory::ClearScriptHeap();
    EU::RuntimeGc();  // no script runtime: nothing to collect, no failure
    EXPECT_EQ(0, engine::ProcessMemory::ScriptHeapBytes());
}

TEST_F(EngineUtilsTest, DotsReplaceTheEndOfTextsAndShortNames) {
    struct Case {
        std::u16string data;
        int replacenum;
        bool isname;
        std::u16string expected;
    };
    // In text mode the last replacenum characters become dots and the length stays the same. In
    // name mode the result is held to six characters: the dots number replacenum + length - 6,
    // capped at replacenum. For "abcde" and 2 that is 1, giving "abcd."; for "abcdefgh" it is 4,
    // capped to 2, so four letters stay.
    for (const Case& c : std::vector<Case>{
             {u"abcdefgh", 2, true, u"abcd.."},
             {u"abc", 2, true, u"abc"},  // 2 + 3 - 6 leaves no dot
             {u"abcde", 2, true, u"abcd."},
             {u"abcdef", 2, false, u"abcd.."},
             {u"abcdefgh", 2, false, u"abcdef.."},
             {u"abc", 0, false, u"abc"},
             {u"abc", -3, false, u"abc"},
             {u"abc", 5, false, u"..."},  // at least the length: all dots
             {u"", 2, true, u""},
             {u"张三丰大侠客人", 3, true, u"张三丰..."},  // characters, not bytes
         }) {
        EXPECT_EQ(c.expected, EU::TransCharsWithDot(c.data, c.replacenum, c.isname))
            << c.replacenum << (c.isname ? " name" : " text");
    }
}

TEST_F(EngineUtilsTest, DeltaTimeIsTheLastFrame) {
    world.Tick(0.04f);
    EXPECT_FLOAT_EQ(0.04f, EU::GetDeltaTime());
    // The scale applies to the frame that follows, so 0.04 * 0.5 = 0.02 is expected after the next
    // tick.
    engine::Time::SetTimeScale(0.5f);
    world.Tick(0.04f);
    EXPECT_FLOAT_EQ(0.02f, EU::GetDeltaTime());
    // The time scale is global and the fixture does not restore it, so the test has to.
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace
