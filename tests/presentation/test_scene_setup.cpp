// Quality-tier scene set-up: object lists by quality, appearance setting,
// device tier and platform; the scene start (probes, grass colliders,
// animators, batching); level-of-detail heights; per-layer draw distances
// from the hidden-setting file; the camera overlay and the per-scene effect.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/device/DeviceClassify.h"
#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/app/Preferences.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneParts.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "presentation/grass/GrassReactions.h"
#include "presentation/scenesetup/SceneSetup.h"
#include "tests/support/TempDir.h"
#include "tests/support/VecNear.h"

namespace {

using engine::Vec3;
using Platform = DeviceClassify::DevicePlatform;

constexpr testsupport::VecNear ExpectNear{1e-4f};

// Preferences, device tier and platform as a test sets them, reset after.
class Device : public ::testing::Test {
protected:
    // The body runs after dir and world are built, so the temporary folder already exists when it
    // becomes the persistent data path. The path is set before the preferences are unloaded and
    // cleared, so that this work does not happen against a path left by an earlier test.
    Device() {
        engine::Application::persistentDataPath = dir.path().string();
        engine::Preferences::Unload();
        engine::Preferences::DeleteAll();
        DeviceClassify::ResetLevels();
    }
    // This body runs before world and dir are destroyed. Preferences, device levels and settings
    // are process-wide, so whatever a test sets must be undone here. The file setting matters
    // most: WriteFile points it into this test's folder, and a later test would otherwise inherit
    // that path.
    ~Device() override {
        engine::Preferences::DeleteAll();
        engine::Preferences::Unload();
        DeviceClassify::ResetLevels();
        engine::Settings::Remove(LayerDistanceCameraTest::kFileSetting);
    }
    // Puts the preferences and device into one known state. Clearing first means a key left out by
    // quality 0 or a null appearance is truly absent, not a leftover from the previous loop case.
    // It leaves engine::Settings alone, so a file path set earlier survives the call.
    static void Set(int quality, const char* appearance, int tier, Platform platform) {
        engine::Preferences::DeleteAll();
        if (quality > 0) engine::Preferences::SetInt("Quality", quality);
        if (appearance != nullptr) engine::Preferences::SetString("AppearanceEffect", appearance);
        DeviceClassify::SetQualityLevel(tier);
        DeviceClassify::SetPlatform(platform);
    }

    // Declared before world so that it is destroyed after it: objects still alive in the world go
    // away while the folder object exists.
    testsupport::TempDir dir;
    engine::World world;
};

struct ListCase {
    int quality;             // Preference "Quality"; 0 = unset.
    const char* appearance;  // Preference "AppearanceEffect"; null = unset.
    int tier;                // Device tier.
    Platform platform;       // Device platform.
    bool notActiveWhenLow;   // NotActiveWhenDeviceLow.
    bool medium, high;       // Lists shown.
    bool reduced;            // Renderer cut to its first material.
};

TEST_F(Device, ObjectListsFollowQualityAppearanceTierAndPlatform) {
    // The cases work in near pairs. With quality 3 and effects on, Android tier 2 drops the medium
    // list but keeps the high one, while iOS and Other at tier 2 keep both. With notActiveWhenLow
    // false the tier stops mattering: tier 1 still shows both lists. The "2, 0, 1" row shows that
    // the lists and the material cut are decided separately, since medium is shown while the
    // renderer is reduced.
    const ListCase cases[] = {
        {3, "1", 3, Platform::Android, true, true, true, false},
        {3, "1", 2, Platform::Android, true, false, true, false},
        {3, "1", 1, Platform::Android, true, false, false, true},
        {3, "0", 3, Platform::Android, true, false, false, true},
        {2, "1", 3, Platform::Android, true, true, false, false},
        {1, "1", 3, Platform::Android, true, false, false, true},
        {3, "1", 2, Platform::iOS, true, true, true, false},
        {3, "1", 1, Platform::iOS, true, false, false, true},
        {3, "1", 2, Platform::Other, true, true, true, false},
        {4, "1", 4, Platform::Android, true, true, true, false},
        {2, "0", 1, Platform::Android, false, true, false, true},  // effects off: medium by quality alone
        {3, "1", 1, Platform::Android, false, true, true, false},
        {0, nullptr, 3, Platform::Android, true, false, false, true},  // fresh install: quality 1
    };
    // The world is shared by all the cases. Only the holder is destroyed at the end of a pass; the
    // listed objects stay behind, so each pass makes new ones and checks them through its own
    // pointers.
    for (const ListCase& c : cases) {
        SCOPED_TRACE("Q " + std::to_string(c.quality) + ", E " + (c.appearance ? c.appearance : "-") + ", T " +
                     std::to_string(c.tier) + ", platform " + std::to_string(static_cast<int>(c.platform)) +
                     ", N " + std::to_string(c.notActiveWhenLow));
        Set(c.quality, c.appearance, c.tier, c.platform);
        engine::GameObject* holder = world.CreateGameObject("lod");
        // The holder stays inactive while the component is added and its fields are filled. The
        // set-up happens on activation, so activating earlier would run it with empty lists and no
        // renderer.
        holder->SetActive(false);
        engine::GameObject* medium = world.CreateGameObject("medium");
        engine::GameObject* high = world.CreateGameObject("high");
        engine::GameObject* androidOnly = world.CreateGameObject("android");
        auto* renderer = world.CreateGameObject("multi")->AddComponent<engine::MeshRenderer>();
        auto a = std::make_shared<engine::Material>("a");
        auto b = std::make_shared<engine::Material>("b");
        renderer->SetSharedMaterials({a, b});
        auto* lod = holder->AddComponent<GameObjectListLod>();
        // The null entry stands for a list slot left empty; it must be skipped without stopping
        // the rest of the set-up.
        lod->MediumList = {medium, nullptr};
        lod->HighList = {high};
        lod->HideAndroidList = {androidOnly};
        lod->NotActiveWhenDeviceLow = c.notActiveWhenLow;
        lod->UseFirstMaterialRenderer = renderer;
        holder->SetActive(true);
        EXPECT_EQ(c.medium, medium->activeSelf());
        EXPECT_EQ(c.high, high->activeSelf());
        // This list depends on the platform alone: even quality 3 on tier 3 hides the object on
        // Android, and quality 1 or tier 1 would not hide it elsewhere.
        EXPECT_EQ(c.platform != Platform::Android, androidOnly->activeSelf());
        EXPECT_EQ(c.reduced ? 1u : 2u, renderer->sharedMaterials().size());
        EXPECT_EQ(c.reduced, lod->_isUseFirstMaterialSet);
        holder->SetActive(false);  // disabling gives the materials back
        EXPECT_EQ(2u, renderer->sharedMaterials().size());
        EXPECT_FALSE(lod->_isUseFirstMaterialSet);
        engine::Object::DestroyImmediate(holder);
    }
}

// Every case runs on tier 1 Android, yet quality 3 still shows both objects, so this component
// ignores the device tier. An unset preference also counts differently here: it shows both
// objects, whereas GameObjectListLod treats it as quality 1 and shows neither list.
TEST_F(Device, TwoObjectsByQualityTakeAFreshInstallAsHigh) {
    struct Case {
        int quality;
        bool medium, high;
    };
    for (const Case& c : {Case{0, true, true}, Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
        SCOPED_TRACE(c.quality);
        Set(c.quality, "1", 1, Platform::Android);
        engine::GameObject* holder = world.CreateGameObject("lod");
        holder->SetActive(false);
        auto* lod = holder->AddComponent<GameObjectLod>();
        lod->Medium = world.CreateGameObject("medium");
        lod->High = world.CreateGameObject("high");
        holder->SetActive(true);
        EXPECT_EQ(c.medium, lod->Medium->activeSelf());
        EXPECT_EQ(c.high, lod->High->activeSelf());
    }
}

// Plain pointers to objects that live in the world given to BuildScene. They own nothing and are
// usable only while that world keeps the objects.
struct SceneObjects {
    engine::GameObject* root;
    engine::GameObject* probe;
    engine::GameObject* grass;
    engine::GameObject* blade;
    engine::GameObject* statics;
    engine::GameObject* animators;
    engine::GameObject* lowOnly;
    engine::GameObject* androidHidden;
};

// Builds an inactive scene so that a test can set the device first and then start everything by
// activating root. The manager receives only the two hide lists. The probe, grass, static and
// animator holders are not handed to it, so it has to find them in the tree, and renaming or
// moving them here can change what it finds.
SceneObjects BuildScene(engine::World& world) {
    SceneObjects s{};
    s.root = world.CreateGameObject("scene");
    s.root->SetActive(false);
    auto child = [&](engine::GameObject* parent, const char* name) {
        engine::GameObject* go = world.CreateGameObject(name);
        go->transform()->SetParent(parent->transform());
        return go;
    };
    s.probe = child(s.root, "Reflection Probe");
    s.probe->AddComponent<engine::ReflectionProbe>();
    s.grass = child(s.root, "boxcollider");
    s.blade = child(s.grass, "blade");
    // The collider and the noise component start disabled, so a later check that they are enabled
    // proves that the scene start switched them on. They sit on a child of the grass holder, which
    // means the start has to reach below the holder itself.
    s.blade->AddComponent<engine::BoxCollider>()->SetEnabled(false);
    s.blade->AddComponent<GrassNoise>()->SetEnabled(false);
    s.statics = child(s.root, "Static");
    s.animators = child(s.root, "Animator");
    // The order of the children is part of the test. "bones" has no renderer and must be passed
    // over, "body" is the first drawn part, and "antlers" is a second one that must be left alone.
    // The tree covers a plain mesh renderer in place of a skinned one.
    engine::GameObject* deer = child(s.animators, "deer");
    child(deer, "bones");
    child(deer, "body")->AddComponent<engine::SkinnedMeshRenderer>();
    child(deer, "antlers")->AddComponent<engine::MeshRenderer>();
    engine::GameObject* tree = child(s.animators, "tree");
    child(tree, "leaves")->AddComponent<engine::MeshRenderer>();
    // These two are made outside root, so they can be reached only through the manager's lists.
    s.lowOnly = world.CreateGameObject("low hide");
    s.androidHidden = world.CreateGameObject("android hide");
    auto* manager = s.root->AddComponent<SceneEffectManager>();
    manager->lowHideGameObj = {s.lowOnly, nullptr};
    manager->AndroidHideGameObj = {s.androidHidden};
    return s;
}

TEST_F(Device, AWeakAndroidDeviceLosesItsGrassCollidersAndProbe) {
    Set(3, "1", 1, Platform::Android);
    // The record of combined roots is static and outlives a world. Without clearing it, roots
    // batched by earlier tests would break the count of one below.
    engine::StaticBatchingUtility::ClearRecord();
    SceneObjects s = BuildScene(world);
    s.root->SetActive(true);
    world.Tick(0.02f);
    EXPECT_FALSE(s.probe->activeSelf());
    EXPECT_FALSE(s.lowOnly->activeSelf());
    EXPECT_FALSE(s.androidHidden->activeSelf());
    EXPECT_EQ(nullptr, s.blade->GetComponent<engine::BoxCollider>());
    // The count includes the transform, so with the collider and the noise component both removed
    // it is 1 - 1 = 0.
    EXPECT_EQ(0u, s.blade->ComponentCount() - 1);  // only the transform is left
    // The grass has moved from the scene root to the static holder, which is also the one combined
    // root, so it now belongs to the tree that is batched.
    EXPECT_EQ(s.statics->transform(), s.grass->transform()->parent());
    ASSERT_EQ(1u, engine::StaticBatchingUtility::combinedRoots().size());
    EXPECT_EQ(s.statics, engine::StaticBatchingUtility::combinedRoots()[0].Get());
    // One visibility manager per animated holder, on its first drawn part.
    EXPECT_NE(nullptr, s.animators->transform()->Find("deer/body")->gameObject()->GetComponent<SceneAnimatorEffectManager>());
    EXPECT_EQ(nullptr,
              s.animators->transform()->Find("deer/antlers")->gameObject()->GetComponent<SceneAnimatorEffectManager>());
    EXPECT_NE(nullptr,
              s.animators->transform()->Find("tree/leaves")->gameObject()->GetComponent<SceneAnimatorEffectManager>());
}

// Counterpart of the weak device: the low list stays visible, the probe stays on and the grass
// keeps its place under the scene root.
TEST_F(Device, TheTopAndroidTierKeepsAndEnablesItsGrassColliders) {
    Set(3, "1", 4, Platform::Android);
    SceneObjects s = BuildScene(world);
    s.root->SetActive(true);
    world.Tick(0.02f);
    EXPECT_TRUE(s.probe->activeSelf());
    EXPECT_TRUE(s.lowOnly->activeSelf());
    EXPECT_FALSE(s.androidHidden->activeSelf());  // hidden on every platform
    auto* box = s.blade->GetComponent<engine::BoxCollider>();
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->enabled());
    // Transform, collider and noise component: nothing was removed and no second copy was added.
    EXPECT_EQ(3u, s.blade->ComponentCount());
    ASSERT_NE(nullptr, s.blade->GetComponent<GrassNoise>());
    EXPECT_TRUE(s.blade->GetComponent<GrassNoise>()->enabled());
    EXPECT_EQ(s.root->transform(), s.grass->transform()->parent());
}

// Tier 2 is enough on iOS for the collider to survive. Only its presence is checked here, not
// whether it is enabled.
TEST_F(Device, AMediumIosDeviceKeepsItsGrassColliders) {
    Set(3, "1", 2, Platform::iOS);
    SceneObjects s = BuildScene(world);
    s.root->SetActive(true);
    world.Tick(0.02f);
    EXPECT_NE(nullptr, s.blade->GetComponent<engine::BoxCollider>());
}

// The animator is on the parent and the manager on the child that has the renderer, so the manager
// must find the animator up the hierarchy. No tick runs between the visibility changes and the
// checks, so the switch has to happen inside SetVisible itself.
TEST_F(Device, AnAnimatorRunsOnlyWhileItsRendererIsSeen) {
    engine::GameObject* deer = world.CreateGameObject("deer");
    auto* animator = deer->AddComponent<engine::Animator>();
    engine::GameObject* body = world.CreateGameObject("body");
    body->transform()->SetParent(deer->transform());
    auto* renderer = body->AddComponent<engine::SkinnedMeshRenderer>();
    auto* manager = body->AddComponent<SceneAnimatorEffectManager>();
    renderer->SetVisible(false);
    EXPECT_EQ(animator, manager->aniObj.Get());
    EXPECT_FALSE(animator->enabled());
    EXPECT_EQ(engine::AnimatorUpdateMode::UnscaledTime, animator->updateMode());
    EXPECT_EQ(engine::AnimatorCullingMode::CullCompletely, animator->cullingMode());
    renderer->SetVisible(true);
    EXPECT_TRUE(animator->enabled());
}

// ---- Level of detail ----

engine::LODGroup* Group(engine::World& world, engine::GameObject* parent, int levels) {
    // Level i gets the height 0.5 / (i + 1): 0.5 and 0.25 for two levels, then about 0.167 for a
    // third. The heights differ from those the classifier uses, so a rewritten level can be told
    // from an untouched one.
    engine::GameObject* go = world.CreateGameObject("group");
    go->transform()->SetParent(parent->transform());
    auto* group = go->AddComponent<engine::LODGroup>();
    std::vector<engine::LOD> lods(static_cast<std::size_t>(levels));
    for (int i = 0; i < levels; ++i)
        lods[static_cast<std::size_t>(i)].screenRelativeTransitionHeight = 0.5f / static_cast<float>(i + 1);
    // This call already counts as one write, so an untouched group reports a setCount of 1.
    group->SetLODs(lods);
    return group;
}

// Adjust rewrites only the second level of groups with exactly two levels, inactive groups
// included. It remembers the last quality and does nothing when the same one comes again, which
// the write counts make visible.
TEST_F(Device, TransitionHeightsFollowTheQualityOfTwoLevelGroupsOnly) {
    engine::GameObject* root = world.CreateGameObject("lods");
    auto* classify = root->AddComponent<LODGroupClassify>();
    classify->Low = 0.1f;
    classify->Medium = 0.2f;
    classify->High = 0.3f;
    engine::LODGroup* two = Group(world, root, 2);
    engine::LODGroup* hidden = Group(world, root, 2);
    hidden->gameObject()->SetActive(false);
    engine::LODGroup* three = Group(world, root, 3);

    classify->Adjust(3);  // already applied: nothing
    EXPECT_EQ(1, two->setCount());
    classify->Adjust(1);
    EXPECT_FLOAT_EQ(0.1f, two->GetLODs()[1].screenRelativeTransitionHeight);
    EXPECT_FLOAT_EQ(0.1f, hidden->GetLODs()[1].screenRelativeTransitionHeight);
    classify->Adjust(5);  // differs from 1: written again with the low height
    // One write from Group, one from Adjust(1) and one from Adjust(5). The last happens although
    // the height stays 0.1, because the comparison is between qualities, not heights.
    EXPECT_EQ(3, two->setCount());
    EXPECT_FLOAT_EQ(0.1f, two->GetLODs()[1].screenRelativeTransitionHeight);
    classify->Adjust(5);
    EXPECT_EQ(3, two->setCount());
    classify->Adjust(2);
    EXPECT_FLOAT_EQ(0.2f, two->GetLODs()[1].screenRelativeTransitionHeight);
    EXPECT_FLOAT_EQ(0.5f, two->GetLODs()[0].screenRelativeTransitionHeight);
    // Still the single write from Group, so the second level keeps 0.5 / 2 = 0.25.
    EXPECT_EQ(1, three->setCount());
    EXPECT_FLOAT_EQ(0.25f, three->GetLODs()[1].screenRelativeTransitionHeight);
}

// ---- Per-layer draw distances ----

class HiddenSetting : public Device {
protected:
    // Lines 11 to 13 hold quality 1 to 3; fields 2-4 Android, 5-7 others.
    void WriteFile(const std::string& line11, const std::string& line12 = "a,b,1,2,3,4,5,6",
                   const std::string& line13 = "a,b,7,8,9,10,11,12") {
        std::string text;
        for (int i = 1; i <= 10; ++i)
            text += "header " + std::to_string(i) + "\r\n";
        text += line11 + "\r\n" + line12 + "\r\n" + line13 + "\r\n";
        engine::Settings::Set(LayerDistanceCameraTest::kFileSetting,
                              dir.Write("config/syssetting/hiddensetting.csv", text).string());
    }
    // A camera with the component, enabled once; returns its distances.
    engine::Camera::LayerDistances Enable(bool useAndroid) {
        engine::GameObject* go = world.CreateGameObject("camera");
        go->SetActive(false);
        auto* cam = go->AddComponent<engine::Camera>();
        // The values 1, 2 and 3 mark the state before the component runs. A test that expects a
        // failed read checks that they are still there.
        engine::Camera::LayerDistances before{};
        before[22] = 1;
        before[23] = 2;
        before[24] = 3;
        cam->SetLayerCullDistances(before);
        // Set while the object is still inactive, because the file is read on activation and a
        // later change would come too late.
        go->AddComponent<LayerDistanceCameraTest>()->useAndroid = useAndroid;
        go->SetActive(true);
        return cam->layerCullDistances();
    }
};

// The default is compared as plain text, so the two ".." steps must stay in the path unresolved.
// The setting is removed first because any value there would replace the default.
TEST_F(HiddenSetting, TheDefaultFileIsTwoFoldersAboveTheDataFolder) {
    engine::Settings::Remove(LayerDistanceCameraTest::kFileSetting);
    EXPECT_EQ(engine::Application::dataPath + "/../../config/syssetting/hiddensetting.csv",
              LayerDistanceCameraTest::HiddenSettingFile());
}

TEST_F(HiddenSetting, TheLineForTheQualityGivesTheNearLayerDistances) {
    WriteFile("x,y,10,20,30,40,50,60");
    Set(1, "1", 3, Platform::Android);
    engine::LogCapture log;
    engine::Camera::LayerDistances d = Enable(true);
    EXPECT_FLOAT_EQ(10, d[22]);
    EXPECT_FLOAT_EQ(20, d[23]);
    EXPECT_FLOAT_EQ(30, d[24]);
    EXPECT_FLOAT_EQ(0, d[21]);
    EXPECT_TRUE(log.Contains("Near = 10, Midder = 20, Far = 30"));
    // The platform is still Android, but fields 5 to 7 are used: the component's own flag picks
    // the columns, not the detected device.
    d = Enable(false);
    EXPECT_FLOAT_EQ(40, d[22]);
    EXPECT_FLOAT_EQ(50, d[23]);
    EXPECT_FLOAT_EQ(60, d[24]);
    Set(0, "1", 3, Platform::Android);  // no preference: quality 3
    d = Enable(true);
    EXPECT_FLOAT_EQ(7, d[22]);
}

TEST_F(HiddenSetting, AnUnreadableSettingLogsAndKeepsTheDistances) {
    struct Case {
        const char* what;
        int quality;
        std::string line11;
        bool writeFile;
    };
    const Case cases[] = {
        {"missing file", 1, "", false},
        {"quality 4", 4, "x,y,10,20,30", true},
        {"too few fields", 1, "x,y,10,20", true},
        {"not an integer", 1, "x,y,10,2.5,30", true},
        {"empty field", 1, "x,y,10,,30", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.writeFile)
            WriteFile(c.line11);
        else
            engine::Settings::Set(LayerDistanceCameraTest::kFileSetting, (dir.path() / "none.csv").string());
        Set(c.quality, "1", 3, Platform::Android);
        engine::LogCapture log;
        engine::Camera::LayerDistances d = Enable(true);
        EXPECT_FLOAT_EQ(1, d[22]);
        EXPECT_FLOAT_EQ(3, d[24]);
        // Other log entries are allowed; one error among them is enough.
        bool error = false;
        for (const auto& e : log.Entries())
            error = error || e.type == engine::LogType::Error;
        EXPECT_TRUE(error);
    }
}

TEST(LayerDistances, FieldsAreReadByIndex) {
    EXPECT_EQ((std::vector<int>{10, 20, 30}), LayerDistanceCameraTest::ParseDistances("a,b,10,20,30,40,50,60", true));
    EXPECT_EQ((std::vector<int>{40, 50, 60}), LayerDistanceCameraTest::ParseDistances("a,b,10,20,30,40,50,60", false));
    // Spaces and a trailing carriage return around a number are accepted, as are zero and negative
    // values. The first two fields may be empty because they are never converted.
    EXPECT_EQ((std::vector<int>{-1, 0, 7}), LayerDistanceCameraTest::ParseDistances(",, -1 ,0,7\r", true));
    // The second set needs fields 5 to 7, so eight in all. Seven are given, and the result is
    // empty rather than a shortened list.
    EXPECT_FALSE(LayerDistanceCameraTest::ParseDistances("a,b,10,20,30,40,50", false));
    // The last number does not fit in a 32-bit int, so it counts as unreadable instead of being
    // wrapped or clamped.
    EXPECT_FALSE(LayerDistanceCameraTest::ParseDistances("a,b,10,20,99999999999", true));
    EXPECT_FALSE(LayerDistanceCameraTest::ParseDistances("", true));
}

TEST(nearOBJ, FixedNearLayerDistancesAndOcclusionCulling) {
    engine::World world;
    engine::GameObject* go = world.CreateGameObject("camera");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->SetUseOcclusionCulling(false);
    engine::Camera::LayerDistances before{};
    // Filling every layer with 9 shows that the whole array is replaced: layers 0 and 31 must end
    // at 0, not keep their 9. Occlusion culling is switched off beforehand for the same reason, so
    // that finding it on proves a change.
    before.fill(9);
    cam->SetLayerCullDistances(before);
    go->AddComponent<nearOBJ>();
    world.Tick(0.02f);
    const auto& d = cam->layerCullDistances();
    EXPECT_FLOAT_EQ(20, d[22]);
    EXPECT_FLOAT_EQ(35, d[23]);
    EXPECT_FLOAT_EQ(50, d[24]);
    EXPECT_FLOAT_EQ(0, d[0]);
    EXPECT_FLOAT_EQ(0, d[31]);
    EXPECT_TRUE(cam->useOcclusionCulling());
}

// ---- Overlay, per-scene effect, batching ----

TEST(SceneSetting, TheOverlaySitsJustInFrontOfTheCamera) {
    engine::World world;
    auto* cam = world.CreateGameObject("camera")->AddComponent<engine::Camera>();
    // The camera is moved and turned so that an overlay placed in world space would fail. The
    // local position, scale and angles checked below are relative to the camera and do not depend
    // on where it stands.
    cam->transform()->SetPosition(Vec3(1, 2, 3));
    cam->transform()->SetEulerAngles(Vec3(0, 90, 0));
    auto* setting = world.CreateGameObject("setting")->AddComponent<SceneSetting>();
    setting->SetCamera(cam);  // no template: nothing
    EXPECT_EQ(0, cam->transform()->childCount());
    setting->cameraMask = world.CreateGameObject("mask");
    setting->SetCamera(cam);
    ASSERT_EQ(1, cam->transform()->childCount());
    engine::Transform* mask = cam->transform()->GetChild(0);
    ExpectNear(Vec3(0, 0, 0.4f), mask->localPosition());
    ExpectNear(Vec3(0.48f, 0.27f, 0.276f), mask->localScale());
    ExpectNear(Vec3(0), mask->localEulerAngles());
}

TEST(ResetScene, TheEffectLivesUnderTheMainCameraWhileTheSceneIsEntered) {
    engine::World world;
    // The component is never given this camera, so it must find it in the world by itself; the tag
    // has to be set before OnEnterScene runs.
    engine::GameObject* camGo = world.CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<engine::Camera>();
    engine::GameObject* effect = world.CreateGameObject("rain");
    // A position away from the origin, so that the zero local position checked later shows it was
    // reset under the camera and not carried over.
    effect->transform()->SetPosition(Vec3(5, 5, 5));
    auto* reset = world.CreateGameObject("reset")->AddComponent<ResetScene>();
    reset->obj = effect->transform();
    engine::LogCapture log;
    reset->OnEnterScene("town");
    ASSERT_TRUE(reset->effectObj);
    EXPECT_EQ(camGo->transform(), reset->effectObj->transform()->parent());
    ExpectNear(Vec3(0), reset->effectObj->transform()->localPosition());
    EXPECT_TRUE(log.Contains("ResetScene.OnEnterScene town"));
    reset->OnLeaveScene("town");
    // One frame passes before the handle is checked, which leaves room for a removal that
    // completes only at the end of a frame. After it, effectObj must read as empty.
    world.Tick(0.02f);
    EXPECT_FALSE(reset->effectObj);
    EXPECT_TRUE(log.Contains("ResetScene.OnLeaveScene town"));
}

TEST(StaticCombine, BatchesItsObjectsTreeWhenItStarts) {
    engine::World world;
    engine::StaticBatchingUtility::ClearRecord();
    engine::GameObject* go = world.CreateGameObject("rocks");
    go->AddComponent<StaticCombine>();
    world.Tick(0.02f);
    ASSERT_EQ(1u, engine::StaticBatchingUtility::combinedRoots().size());
    EXPECT_EQ(go, engine::StaticBatchingUtility::combinedRoots()[0].Get());
}

}  // namespace
