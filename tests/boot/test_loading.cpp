// Loading screens: the first-run video, the gyroscope parallax of the login
// background, the loading cover and the delayed logo.

#include <gtest/gtest.h>

#include <cmath>

#include "boot/screens/CGPlay.h"
#include "boot/screens/CoverLoading.h"
#include "boot/startup/FirstScene.h"
#include "boot/screens/InstantiateLOGO.h"
#include "boot/screens/LoginBGController.h"
#include "boot/resources/Res.h"
#include "boot/wrap_Boot.h"
#include "engine/app/Application.h"
#include "engine/app/Gyroscope.h"
#include "engine/app/Screen.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/media/VideoPlayer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/RawImage.h"
#include "engine/ui/graphics/Text.h"
#include "tests/support/ScriptProbe.h"
#include "tests/support/TempDir.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Each test gets its own temporary directory and world. The two directories stand for the two
// places a resource can come from: "s" for the shipped files and "p" for the updated ones.
class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::streamingAssetsPath = (dir.path() / "s").string();
        engine::Application::persistentDataPath = (dir.path() / "p").string();
    }
    // The callbacks, cover settings, screen, gyroscope, platform and resource lists are static, so
    // they outlive a test. The two video callbacks also hold pointers to local counters of the
    // test body, which are already gone when this runs.
    void TearDown() override {
        CGPlay::OnPlayerPrepareFinish = nullptr;
        CGPlay::OnPlayerFinish = nullptr;
        CoverLoading::ResetStatics();
        engine::Screen::Reset();
        engine::Gyroscope::Reset();
        engine::Application::platform = engine::RuntimePlatform::LinuxPlayer;
        ResUpdater::Res::Reset();
    }
    // Advances the world by n ticks of dt seconds, so with the default step Frames(10) is one
    // second of game time.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            world.Tick(dt);
    }
    testsupport::TempDir dir;
    engine::World world;
};

// ---- First-run video ----

struct VideoPanel {
    GameObject* panel;  // The parent with the backdrop.
    GameObject* video;  // The object with the player.
    engine::VideoPlayer* player;
    CGPlay* cg;
};

// Built inactive and activated as start-up does, after the callbacks are set.
VideoPanel MakeVideoPanel(int* prepared, int* finished) {
    // The lambdas keep the pointers, so both counters must outlive every later tick and every
    // direct call on the player.
    CGPlay::OnPlayerPrepareFinish = [prepared] { ++*prepared; };
    CGPlay::OnPlayerFinish = [finished] { ++*finished; };
    auto* panel = GameObject::Create("PanelCGInfo");
    // While the panel is inactive, the components added below it do not wake. The player, the
    // image and CGPlay are thus all in place before CGPlay first looks for them.
    panel->SetActive(false);
    panel->AddComponent<engine::Image>();
    auto* video = GameObject::Create("CGPlay");
    video->transform()->SetParent(panel->transform(), false);
    auto* player = video->AddComponent<engine::VideoPlayer>();
    video->AddComponent<engine::RawImage>()->texture = "video target";
    auto* cg = video->AddComponent<CGPlay>();
    // This wakes CGPlay, which picks the file and begins preparing within the call. Tests can
    // therefore check the url and isPreparing() without a tick.
    panel->SetActive(true);
    return {panel, video, player, cg};
}

TEST_F(Loading, VideoPlaysFromTheShippedCopyAndClosesAfterItsPlayTime) {
    dir.Write("s/ombrelcg.mp4", "video");
    dir.Write("p/ombrelcg.mp4", "an updated copy that must not be used");
    // Even with the file present in the updated directory and listed as persistent, the url must
    // point to the shipped copy.
    ResUpdater::Res::persistenceResList.insert("ombrelcg.mp4");
    int prepared = 0, finished = 0;
    VideoPanel v = MakeVideoPanel(&prepared, &finished);
    EXPECT_EQ(v.player->url, (dir.path() / "s" / "ombrelcg.mp4").string());
    EXPECT_FALSE(v.player->playOnAwake);
    EXPECT_TRUE(v.player->isPreparing());

    Frames(1);  // prepared on the next frame, then played
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(v.player->isPlaying());

    // 74 s after the start of playback, not before.
    Frames(738);
    // 738 frames of 0.1 s are 73.8 s of playback, just short of 74. The next three bring it to
    // 74.1 s, so the small error of adding 0.1 many times cannot decide the result.
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(v.panel->activeSelf());
    Frames(3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(v.panel->activeSelf());
    EXPECT_FALSE(v.player->isPlaying());
    // Another second of frames shows that the finish callback runs once and is not repeated after
    // the panel has closed.
    Frames(10);
    EXPECT_EQ(finished, 1);
}

// No file is written, so preparation cannot succeed. The failure is reported on the next tick and
// not inside the activation, which lets the caller finish its setup first. Only the finish
// callback runs.
TEST_F(Loading, MissingVideoClosesTheScreenOnALaterFrame) {
    int prepared = 0, finished = 0;
    VideoPanel v = MakeVideoPanel(&prepared, &finished);
    EXPECT_EQ(finished, 0);
    Frames(1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(prepared, 0);
    EXPECT_FALSE(v.panel->activeSelf());
    EXPECT_FALSE(v.player->isPlaying());
}

TEST_F(Loading, ButtonBeforeThePreparationClosesAndTheVideoNeverPlays) {
    dir.Write("s/ombrelcg.mp4", "video");
    int prepared = 0, finished = 0;
    VideoPanel v = MakeVideoPanel(&prepared, &finished);
    // No tick has passed yet, so the preparation is still pending. The button closes the panel and
    // reports the finish within the call.
    v.cg->OnClickOk();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(v.panel->activeSelf());
    // Gives the pending preparation time to complete. Had it still been followed, it would have
    // raised the prepared count and started playback.
    Frames(3);
    EXPECT_EQ(prepared, 0);
    EXPECT_FALSE(v.player->isPlaying());
}

TEST_F(Loading, TearDownDropsThePlayerAndTheCallbacks) {
    dir.Write("s/ombrelcg.mp4", "video");
    int prepared = 0, finished = 0;
    VideoPanel v = MakeVideoPanel(&prepared, &finished);
    v.player->targetTexture = "rt";
    auto* image = v.video->GetComponent<engine::RawImage>();
    v.cg->Destory();
    // The finish callback still runs once during the teardown, before the static callbacks are
    // cleared.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(CGPlay::OnPlayerFinish);
    EXPECT_FALSE(CGPlay::OnPlayerPrepareFinish);
    EXPECT_EQ(v.player->targetTexture, "");
    EXPECT_EQ(image->texture, "");
    EXPECT_FALSE(v.cg->m_VideoPlayer);
    // The player's events no longer reach the component.
    v.panel->SetActive(true);
    v.player->Prepare();
    Frames(2);
    EXPECT_EQ(prepared, 0);
}

// ---- Login background ----

struct ParallaxCase {
    const char* name;
    int width, height;
    engine::RuntimePlatform platform;
    bool gyroscope;
    // The value is (1.78 - width / height) * 0.8, with 0 as its floor. For 1024x768 that is (1.78
    // - 1.3333) * 0.8, about 0.357. For 2000x1000 it would be -0.176, so 0 is expected.
    float expectedProportion;
    // Movement needs both a mobile platform and a gyroscope. The desktop case has a gyroscope and
    // still expects false, as does the Android case without one.
    bool moves;  // gravity is read
};

TEST_F(Loading, LoginBackgroundFollowsScreenShapeAndGyroscope) {
    const ParallaxCase cases[] = {
        {"2:1 Android", 2000, 1000, engine::RuntimePlatform::Android, true, 0.0f, true},
        {"4:3 iPhone", 1024, 768, engine::RuntimePlatform::IPhonePlayer, true, (1.78f - 4.0f / 3.0f) * 0.8f,
         true},
        {"16:9 no gyroscope", 1920, 1080, engine::RuntimePlatform::Android, false,
         (1.78f - 16.0f / 9.0f) * 0.8f, false},
        {"4:3 desktop", 1024, 768, engine::RuntimePlatform::LinuxPlayer, true, (1.78f - 4.0f / 3.0f) * 0.8f,
         false},
    };
    for (const ParallaxCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Screen::width = c.width;
        engine::Screen::height = c.height;
        engine::Application::platform = c.platform;
        // Clears the enabled flag and update interval set during the case before, so that they can
        // neither satisfy nor break the checks of this one.
        engine::Gyroscope::Reset();
        engine::Gyroscope::present = c.gyroscope;
        // Gravity is set in the still cases too. If it were read there, bg02 would shift by 0.5 *
        // 30 = 15 along x and the position check would fail.
        engine::Gyroscope::gravity = Vec3(0.5f, -0.2f, -1.0f);

        auto* root = GameObject::Create("bg");
        // The controller must find its layer references already assigned when it wakes, so the
        // root stays inactive until they are set.
        root->SetActive(false);
        auto* ctl = root->AddComponent<LoginBGController>();
        auto* bg00 = GameObject::Create("bg00");
        auto* bg02 = GameObject::Create("bg02");
        // Both layers start at the same place, so any difference between their final positions
        // comes from their own factors.
        bg00->transform()->SetLocalPosition(Vec3(1, 10, 3));
        bg02->transform()->SetLocalPosition(Vec3(1, 10, 3));
        bg02->transform()->SetLocalScale(Vec3(2, 2, 1));
        ctl->bg00 = engine::Ref<GameObject>(bg00);
        ctl->bg02 = engine::Ref<GameObject>(bg02);  // the other layers are missing: skipped
        root->SetActive(true);
        Frames(1);

        const float p = c.expectedProportion;
        EXPECT_NEAR(ctl->proportion, p, 1e-5f);
        EXPECT_EQ(ctl->isDoing, c.moves);
        EXPECT_EQ(engine::Gyroscope::enabled, c.moves);
        if (c.moves) {
            EXPECT_FLOAT_EQ(engine::Gyroscope::updateInterval, 0.1f);
        }
        const float gx = c.moves ? 0.5f : 0.0f, gy = c.moves ? -0.2f : 0.0f;
        // bg02: a 30, b 15, c 1; scale x (1 + p).
        const Vec3 s = bg02->transform()->localScale();
        // The scale is multiplied by 1 + p, not increased by p. In the 4:3 cases x goes from 2 to
        // about 2.715 and z from 1 to about 1.357.
        EXPECT_NEAR(s.x, 2 * (1 + p), 1e-5f);
        EXPECT_NEAR(s.z, 1 * (1 + p), 1e-5f);
        const Vec3 q = bg02->transform()->localPosition();
        EXPECT_NEAR(q.x, 1 + gx * 30, 1e-4f);
        // For the 4:3 iPhone case this is 10 - 0.2 * 15 + 10 * 0.357, about 10.57. The tilt lowers
        // the layer by 3 and the screen shape lifts it by about 3.57.
        EXPECT_NEAR(q.y, 10 + gy * 15 + 10 * p * 1, 1e-4f);
        EXPECT_FLOAT_EQ(q.z, 3);
        // bg00: a 10, b 5, c 0: no lift from the screen shape.
        EXPECT_NEAR(bg00->transform()->localPosition().y, 10 + gy * 5, 1e-4f);
        // The objects go at once, so the controller of this case does not tick along with the next
        // one and react to its screen and gravity.
        engine::Object::DestroyImmediate(root);
        engine::Object::DestroyImmediate(bg00);
        engine::Object::DestroyImmediate(bg02);
    }
}

TEST_F(Loading, LoginBackgroundArrayMovesEachRecordedLayer) {
    engine::Screen::width = 1024;
    engine::Screen::height = 768;
    engine::Application::platform = engine::RuntimePlatform::Android;
    engine::Gyroscope::present = true;
    engine::Gyroscope::gravity = Vec3(0.3f, 0.4f, 0);
    const float p = (1.78f - 1024.0f / 768.0f) * 0.8f;

    auto* root = GameObject::Create("bg");
    root->SetActive(false);
    auto* ctl = root->AddComponent<LoginBGController_Array>();
    auto* layer = GameObject::Create("layer");
    layer->transform()->SetLocalPosition(Vec3(2, 4, 6));
    layer->transform()->SetLocalScale(Vec3(1, 2, 1));
    LoginBgControllerInfo info;
    info.target = engine::Ref<GameObject>(layer);
    ctl->infos.push_back(info);
    ctl->infos.push_back(LoginBgControllerInfo{});  // no target: skipped
    root->SetActive(true);
    // Two ticks with constant gravity must give the same place as one. Offsets are taken from the
    // recorded start position: x is 2 + 0.3 * 10 = 5, where adding up per frame would give 8.
    Frames(2);

    EXPECT_NEAR(layer->transform()->localScale().y, 2 + 2 * p, 1e-5f);
    const Vec3 q = layer->transform()->localPosition();
    EXPECT_NEAR(q.x, 2 + 0.3f * 10, 1e-4f);
    // Unlike x, the vertical tilt is also scaled by p: 4 + 0.4 * 0.357 * 5, about 4.71.
    EXPECT_NEAR(q.y, 4 + 0.4f * p * 5, 1e-4f);
    EXPECT_NEAR(q.z, 6 + 1, 1e-4f);                           // the default moves the layer 1 unit along Z
    EXPECT_EQ(ctl->infos[0].proportionScale, Vec3(1, 1, 1));  // never changed
}

// ---- Loading cover ----

TEST_F(Loading, CoverLiftsEveryEnabledCanvasAndPutsEachOneBack) {
    auto* a = GameObject::Create("a");
    auto* canvasA = a->AddComponent<engine::Canvas>();
    canvasA->sortingLayerName = "ui";
    canvasA->sortingOrder = 5;
    auto* rayA = a->AddComponent<engine::GraphicRaycaster>();
    a->AddComponent<CoverLoading>();
    // b has no canvas of its own and a raycaster that starts switched off.
    auto* b = GameObject::Create("b");
    auto* rayB = b->AddComponent<engine::GraphicRaycaster>();
    rayB->SetEnabled(false);
    b->AddComponent<CoverLoading>();
    // c is disabled: not covered.
    auto* c = GameObject::Create("c");
    c->AddComponent<engine::Canvas>();
    c->AddComponent<CoverLoading>()->SetEnabled(false);

    CoverLoading::curInteractable = true;  // b's raycaster is switched on by the cover
    // The argument tells whether loading is done: false puts the cover on and true takes it off.
    // The static call reaches each enabled cover.
    CoverLoading::OnLoadingCallBack(false);
    EXPECT_TRUE(canvasA->overrideSorting);
    EXPECT_EQ(canvasA->sortingLayerName, "loading");
    EXPECT_EQ(canvasA->sortingOrder, 3000);
    EXPECT_TRUE(rayA->enabled());
    // A cover without a canvas gets one for as long as it is on, because the sorting order needs a
    // canvas to act on.
    auto* added = b->GetComponent<engine::Canvas>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->sortingOrder, 3000);
    EXPECT_TRUE(rayB->enabled());
    EXPECT_FALSE(c->GetComponent<engine::Canvas>()->overrideSorting);

    // A second start while on changes nothing, and keeps the saved state.
    CoverLoading::curLayerOrder = 10;
    // The order was changed to 10 just before, so a second application would show as 10 in place
    // of 3000. It would also save the lifted state over the original one.
    CoverLoading::OnLoadingCallBack(false);
    EXPECT_EQ(canvasA->sortingOrder, 3000);

    CoverLoading::OnLoadingCallBack(true);
    EXPECT_FALSE(canvasA->overrideSorting);
    EXPECT_EQ(canvasA->sortingLayerName, "ui");
    EXPECT_EQ(canvasA->sortingOrder, 5);
    // The canvas added by the cover is gone as soon as the call returns, without a tick, while the
    // canvas that a already had is kept and restored.
    EXPECT_EQ(b->GetComponent<engine::Canvas>(), nullptr);
    // Each raycaster gets its own state back.
    EXPECT_TRUE(rayA->enabled());
    // The cover had switched this one on. Going back to off, while rayA goes back to on, shows
    // that the state is saved per cover and not shared.
    EXPECT_FALSE(rayB->enabled());

    // An end while off does nothing.
    canvasA->sortingOrder = 7;
    // The order 7 differs from the saved 5, so a repeated restore would be noticed.
    CoverLoading::OnLoadingCallBack(true);
    EXPECT_EQ(canvasA->sortingOrder, 7);
}

TEST_F(Loading, CoverBlocksInputByDefaultAndLeavesWhenDisabled) {
    auto* a = GameObject::Create("a");
    auto* ray = a->AddComponent<engine::GraphicRaycaster>();
    auto* cover = a->AddComponent<CoverLoading>();
    CoverLoading::OnLoadingCallBack(false);
    // curInteractable is left at its default here, and the cover copies it to the raycaster, which
    // stops input on this canvas while loading.
    EXPECT_FALSE(ray->enabled());
    CoverLoading::OnLoadingCallBack(true);
    EXPECT_TRUE(ray->enabled());
    // A disabled cover no longer takes part in the static call, so the start below leaves the
    // raycaster on and adds no canvas.
    cover->SetEnabled(false);
    CoverLoading::OnLoadingCallBack(false);
    EXPECT_TRUE(ray->enabled());
    EXPECT_EQ(a->GetComponent<engine::Canvas>(), nullptr);
}

TEST_F(Loading, ScriptsSetTheCoverAndCallIt) {
    engine::lua::ScriptRuntime rt;
    testsupport::RegisterEngineLists(rt.State());
    engine::lua::RegisterNow(rt.State(), boot::GetBootBindList());
    testsupport::ScriptProbe lua(rt);
    // Adding a component by its name, as done below, needs the type to be registered under that
    // name first.
    boot::RegisterStartupComponentTypes();
    auto* a = GameObject::Create("a");
    auto* canvas = a->AddComponent<engine::Canvas>();
    ASSERT_NE(dynamic_cast<CoverLoading*>(a->AddComponent("CoverLoading")), nullptr);
    EXPECT_EQ(lua.Eval("CoverLoading.curLayerName .. CoverLoading.curLayerOrder"), "loading3000");
    // The script writes to the same static settings that C++ uses. They are read when the cover
    // goes on, so they must be set before the call.
    ASSERT_TRUE(
        lua.Run("CoverLoading.curLayerName = 'top' CoverLoading.curLayerOrder = 50 "
                "CoverLoading.OnLoadingCallBack(false)"));
    EXPECT_EQ(canvas->sortingLayerName, "top");
    EXPECT_EQ(canvas->sortingOrder, 50);
    ASSERT_TRUE(lua.Run("CoverLoading.OnLoadingCallBack(true)"));
    EXPECT_EQ(canvas->sortingOrder, 0);
}

TEST_F(Loading, ScriptsDriveOneCoverOnItsOwn) {
    engine::lua::ScriptRuntime rt;
    testsupport::RegisterEngineLists(rt.State());
    engine::lua::RegisterNow(rt.State(), boot::GetBootBindList());
    testsupport::ScriptProbe lua(rt);
    boot::RegisterStartupComponentTypes();
    auto* a = GameObject::Create("coverA");
    auto* canvasA = a->AddComponent<engine::Canvas>();
    a->AddComponent("CoverLoading");
    auto* b = GameObject::Create("coverB");
    auto* canvasB = b->AddComponent<engine::Canvas>();
    b->AddComponent("CoverLoading");
    ASSERT_TRUE(lua.Run("coverA = GameObject.Find('coverA'):GetComponent('CoverLoading')"));

    // The steps build on each other: each one starts from the state left by the one before, so
    // their order matters.
    struct Step {
        const char* lua;  // A call on the first cover only.
        int orderA;       // Sorting order of each canvas afterwards.
        int orderB;
    } steps[] = {
        {"coverA:OnLoadingStart()", 3000, 0},
        {"coverA:OnLoadingStart()", 3000, 0},  // already on: the saved state stays
        {"coverA:OnLoadingEnd()", 0, 0},
        {"coverA:OnLoadingEnd()", 0, 0},  // already off
        {"coverA:OnLoading(false)", 3000, 0},
        {"coverA:OnLoading(true)", 0, 0},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(lua.Run(step.lua)) << step.lua;
        EXPECT_EQ(canvasA->sortingOrder, step.orderA) << step.lua;
        // The second canvas stays at 0 throughout, because the methods called on one component do
        // not reach the other covers as the static callback does.
        EXPECT_EQ(canvasB->sortingOrder, step.orderB) << step.lua;
    }
    EXPECT_FALSE(canvasA->overrideSorting);
}

// ---- Logo ----

TEST_F(Loading, LogoShowsOneSecondAfterItsScreenStarts) {
    auto* logo = GameObject::Create("logo");
    auto* screen = GameObject::Create("screen");
    screen->AddComponent<InstantiateLOGO>()->logo = engine::Ref<GameObject>(logo);
    // The first tick starts the component, which hides the logo and begins the delay.
    Frames(1, 0.25f);
    EXPECT_FALSE(logo->activeSelf());
    Frames(3, 0.25f);  // 0.75 s after the start
    EXPECT_FALSE(logo->activeSelf());
    // The fourth tick after the start makes 4 * 0.25 = 1 s. Quarters add up exactly in floating
    // point, so the limit is met on this frame and not one later.
    Frames(1, 0.25f);
    EXPECT_TRUE(logo->activeSelf());
}

}  // namespace
