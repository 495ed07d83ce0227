// The tool's toggles and the editor services: the toggle mask, the asset
// services answered from the project's asset store, the empty model
// services and the weapon mount check.

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "tests/tools/effects/EffectFixture.h"
#include "tools/effects/settings/Helper.h"
#include "tools/effects/settings/ModelGenInfo.h"
#include "tools/effects/settings/SelectWeapon.h"
#include "tools/effects/settings/Settings.h"

namespace {

using Effector::Helper;
using Effector::Settings;

// Adds nothing to the base fixture, which supplies the world, the asset store and the templates;
// the name gives these tests a suite of their own.
class SettingsServicesTest : public effecttest::EffectTest {};

// Parsing sets each toggle from its bit, on or off, and GetToggleMask builds the number again. 14
// is 2 + 4 + 8, the three range displays.
TEST_F(SettingsServicesTest, ToggleMaskHoldsOneBitPerToggle) {
    Settings::ParseToggleMask(14);  // the defaults
    EXPECT_EQ(Settings::GetToggleMask(), 14);
    EXPECT_FALSE(Settings::IsLooping);
    EXPECT_TRUE(Settings::ShowHitZone && Settings::ShowColliderRange && Settings::ShowSelectEnemyRange);

    // 33 is 1 + 32, so looping and the last toggle go on while the four between them go off,
    // including those the mask 14 had set.
    Settings::ParseToggleMask(33);
    EXPECT_TRUE(Settings::IsLooping);
    EXPECT_TRUE(Settings::ActiveKartunEffect);
    EXPECT_FALSE(Settings::ShowHitZone || Settings::ShowColliderRange || Settings::ShowSelectEnemyRange ||
                 Settings::SimulateParticleSystem);
    EXPECT_EQ(Settings::GetToggleMask(), 33);

    Settings::ParseToggleMask(64);  // bits above the sixth are ignored
    EXPECT_EQ(Settings::GetToggleMask(), 0);
    // -1 has every bit set; the six that are kept add up to 63.
    Settings::ParseToggleMask(-1);
    EXPECT_EQ(Settings::GetToggleMask(), 63);
    EXPECT_EQ(Settings::ToggleNames[5], "激活顿帧效果");
}

TEST_F(SettingsServicesTest, AssetServicesAnswerFromTheAssetStore) {
    engine::GameObject* hit = Template("Assets/Res/Fx/Hit.fx", "Hit");
    // Registered with capitals and looked up below in lower case: the store finds an asset
    // whatever the case of its path.
    auto clip = std::make_shared<engine::AudioClip>("whoosh", 0.5f);
    Store().RegisterAsset("Assets/Res/Audio/Whoosh.WAV", clip);

    EXPECT_EQ(Helper::LoadAssetAtPath<engine::GameObject>("assets/res/fx/hit.fx"), hit);
    EXPECT_EQ(Helper::LoadAssetAtPath<engine::AudioClip>("assets/res/audio/whoosh.wav"), clip);
    EXPECT_EQ(Helper::LoadAssetAtPath<engine::GameObject>("assets/res/fx/none.fx"), nullptr);
    // The path exists but holds an object of another type, which counts as not found.
    EXPECT_EQ(Helper::LoadAssetAtPath<engine::AudioClip>("assets/res/fx/hit.fx"), nullptr);
    EXPECT_EQ(Helper::GetGO("Assets/Res/Fx/Hit.fx"), hit);

    // The full path keeps the case it was registered with. The asset path drops the leading
    // "Assets/" and is lower case.
    EXPECT_EQ(Helper::GetAssetFullPath(hit), "Assets/Res/Fx/Hit.fx");
    EXPECT_EQ(Helper::GetAssetPath(hit), "res/fx/hit.fx");
    EXPECT_EQ(Helper::GetAssetPath(clip.get()), "res/audio/whoosh.wav");
    // A copy made from a template keeps its path; an object of the scene has none.
    engine::GameObject* copy = Store().Instantiate("Assets/Res/Fx/Hit.fx");
    EXPECT_EQ(Helper::GetAssetPath(copy), "res/fx/hit.fx");
    EXPECT_EQ(Helper::GetAssetPath(world.CreateGameObject("loose")), "");
    // A null object gives no value, which differs from the empty path of a scene object. The casts
    // pick the overload, since a bare nullptr would fit both.
    EXPECT_EQ(Helper::GetAssetPath(static_cast<const engine::GameObject*>(nullptr)), std::nullopt);
    EXPECT_EQ(Helper::GetAssetPath(static_cast<const engine::Asset*>(nullptr)), std::nullopt);
    EXPECT_EQ(Helper::StoredAssetPath("Assets/Res/Fx/Hit.fx"), "res/fx/hit.fx");
    // The folder is cut at the start of the path and nowhere else.
    EXPECT_EQ(Helper::StoredAssetPath("Res/Assets/x"), "res/assets/x");
}

TEST_F(SettingsServicesTest, ModelServicesAreEmpty) {
    EXPECT_EQ(Helper::GetModelTemplatePath(nullptr, nullptr, true, nullptr), std::nullopt);
    EXPECT_EQ(Helper::GenModel("m", nullptr, nullptr, false), nullptr);
    Effector::ModelGenInfo info(nullptr, nullptr, true);
    // A leftover object is set so that the check below can see GenerateModel replace it with the
    // empty result.
    info.go = world.CreateGameObject("stale");
    EXPECT_EQ(info.GenerateModel("m"), nullptr);
    EXPECT_FALSE(info.go);
    EXPECT_TRUE(info.isMale);
}

TEST_F(SettingsServicesTest, WeaponMountCheckSaysWhenThereIsNoMount) {
    engine::GameObject* container = world.CreateGameObject("runtimeGOContainer");
    auto* weapon = container->AddComponent<Effector::SelectWeapon>();
    engine::GameObject* hero = world.CreateGameObject("hero");
    hero->transform()->SetParent(container->transform(), false);
    {
        // The capture ends with this block, so the message is not counted in the second check.
        engine::LogCapture log;
        weapon->UpdateWeapon();
        EXPECT_EQ(log.Texts(engine::LogType::Log), (std::vector<std::string>{"该模型没找到武器挂点：wuqi"}));
    }
    engine::GameObject* hand = world.CreateGameObject("hand");
    hand->transform()->SetParent(hero->transform(), false);
    // The mount sits two levels below the container's child, so the search has to go through the
    // whole model and not just its direct children.
    world.CreateGameObject("wuqi")->transform()->SetParent(hand->transform(), false);
    engine::LogCapture log;
    weapon->UpdateWeapon();
    EXPECT_TRUE(log.Texts().empty());
}

}  // namespace
