/*
 * Thins or tunes a scene from two inputs: the device tier reported by DeviceClassify and the
 * stored "Quality" and "AppearanceEffect" preferences. Some components act once in Start, others
 * each time they are enabled, and a few wait for a caller to pass a quality, a camera or a scene
 * name. SceneEffectManager also attaches SceneAnimatorEffectManager to drawn parts, which from
 * then on switches their animator by visibility. The cull distances come from a text file, read by
 * line number and then by field, and reach the camera only if the whole read succeeds.
 */
#include "presentation/scenesetup/SceneSetup.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "core/device/DeviceClassify.h"
#include "engine/app/Application.h"
#include "engine/app/Preferences.h"
#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/SceneParts.h"
#include "engine/scene/World.h"
#include "presentation/camera/CameraUtils.h"
#include "presentation/grass/GrassReactions.h"

namespace {

// Null when t has no such child, which callers store and test; t itself must not be null.
engine::GameObject* Child(engine::Transform* t, std::string_view name) {
    engine::Transform* c = t->Find(name);
    return c ? c->gameObject() : nullptr;
}

// Empty references are skipped, so a list may hold objects that are unset or already destroyed.
void SetAllActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool active) {
    for (const auto& go : list)
        if (go) go->SetActive(active);
}

// Grass colliders go on weak devices: every Android tier but the script-set
// top one, and the lowest iOS tier.
bool StripGrass() {
    const int tier = DeviceClassify::GetQualityLevel();
    return (DeviceClassify::IsAndroid() && tier != DeviceClassify::QUALITY_EXTREME) ||
           (DeviceClassify::IsiOS() && tier == DeviceClassify::QUALITY_LOW);
}

}  // namespace

void SceneEffectManager::Start() {
    engine::Transform* t = transform();
    animatorObj = Child(t, "Animator");
    boxColliderObj = Child(t, "boxcollider");
    staticObj = Child(t, "Static");
    reflectionProbeObj = Child(t, "Reflection Probe");
    const int tier = DeviceClassify::GetQualityLevel();

    if (reflectionProbeObj && tier == DeviceClassify::QUALITY_LOW) reflectionProbeObj->SetActive(false);
    if (tier == DeviceClassify::QUALITY_LOW) SetAllActive(lowHideGameObj, false);

    if (animatorObj) {
        for (engine::Transform* holder : animatorObj->transform()->children()) {
            for (engine::Transform* part : holder->children()) {
                engine::GameObject* go = part->gameObject();
                const bool drawn = go->GetComponent<engine::SkinnedMeshRenderer>() != nullptr ||
                                   go->GetComponent<engine::MeshRenderer>() != nullptr;
                // At most one part per holder receives the component: the break leaves only the
                // inner loop, and the search starts again with the next holder.
                if (drawn && go->GetComponent<SceneAnimatorEffectManager>() == nullptr) {
                    go->AddComponent<SceneAnimatorEffectManager>();
                    break;
                }
            }
        }
    }

    if (boxColliderObj) {
        const bool strip = StripGrass();
        for (engine::Transform* child : boxColliderObj->transform()->children()) {
            engine::GameObject* go = child->gameObject();
            // Either entry is null when the child lacks that component. Sharing the Behaviour base
            // lets one loop remove or enable both kinds.
            engine::Behaviour* parts[] = {go->GetComponent<engine::BoxCollider>(), go->GetComponent<GrassNoise>()};
            for (engine::Behaviour* c : parts) {
                if (c == nullptr) continue;
                if (strip)
                    engine::Object::DestroyImmediate(c);
                else
                    c->SetEnabled(true);
            }
        }
        // Moved under the static object before the Combine call below, so the stripped tree
        // belongs to the hierarchy handed to batching.
        if (strip && staticObj) boxColliderObj->transform()->SetParent(staticObj->transform());
    }

    SetAllActive(AndroidHideGameObj, false);

    if (!staticObj) staticObj = Child(t, "Static");
    if (staticObj) engine::StaticBatchingUtility::Combine(staticObj.Get());
}

// The animator is looked up on the first visibility change and then kept. looked_ is set before
// the search, so a part without an animator above it does not repeat the search at every change.
void SceneAnimatorEffectManager::Show(bool visible) {
    if (!looked_) {
        looked_ = true;
        aniObj = GetComponentInParent<engine::Animator>(true);
        if (aniObj) {
            aniObj->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
            aniObj->SetCullingMode(engine::AnimatorCullingMode::CullCompletely);
        }
    }
    if (aniObj) aniObj->SetEnabled(visible);
}

void GameObjectListLod::OnEnable() {
    // A missing quality counts as 1 here, which leaves both detail lists hidden; GameObjectLod and
    // LayerDistanceCameraTest fall back to 3 instead.
    const int q = engine::Preferences::GetInt("Quality", 1);
    // The setting is stored as text, and a missing value reads as "0", so the effects are off
    // until something stores another value.
    const bool effectsOff = engine::Preferences::GetString("AppearanceEffect", "0") == "0";
    const int tier = DeviceClassify::GetQualityLevel();
    const bool n = NotActiveWhenDeviceLow;
    const bool weak = (DeviceClassify::IsAndroid() && tier < 3) || (DeviceClassify::IsiOS() && tier < 2);
    // The device and appearance limits on the medium list apply only with NotActiveWhenDeviceLow.
    // With that flag clear, quality 2 and effects off, medium is true because 2 > 1, while high
    // fails on 2 > 2 and also on the effects.
    const bool medium = q > 1 && !(n && (weak || effectsOff));
    const bool high = q > 2 && !effectsOff && !(n && tier < 2);
    SetAllActive(MediumList, medium);
    SetAllActive(HighList, high);

    if (UseFirstMaterialRenderer && !_isUseFirstMaterialSet) {
        const bool reduce = (n && tier < 2) || effectsOff || q < 2;
        const auto& mats = UseFirstMaterialRenderer->sharedMaterials();
        // A renderer with one material or none has nothing to drop, so it is neither cached nor
        // marked as reduced.
        if (reduce && mats.size() > 1) {
            // The full list has to be copied before the renderer is overwritten, since OnDisable
            // restores it from this copy.
            cacheMaterials = mats;
            UseFirstMaterialRenderer->SetSharedMaterials({mats.front()});
            _isUseFirstMaterialSet = true;
        }
    }
    // Runs after the two detail lists, so on Android an object that also stands in one of them
    // still ends up hidden.
    if (DeviceClassify::IsAndroid()) SetAllActive(HideAndroidList, false);
}

// Clearing the flag lets the next OnEnable decide about the reduction again with the settings of
// that moment. An empty cache means no materials were taken away, so the renderer is left as it
// is.
void GameObjectListLod::OnDisable() {
    _isUseFirstMaterialSet = false;
    if (UseFirstMaterialRenderer && !cacheMaterials.empty())
        UseFirstMaterialRenderer->SetSharedMaterials(cacheMaterials);
}

void GameObjectLod::OnEnable() {
    const int q = engine::Preferences::GetInt("Quality", 3);
    if (Medium) Medium->SetActive(q > 1);
    if (High) High->SetActive(q > 2);
}

// currentQuality starts at 3, so a first Adjust(3) returns early and keeps the authored heights.
// Values other than 2 and 3 select Low.
void LODGroupClassify::Adjust(int quality) {
    if (quality == currentQuality) return;
    currentQuality = quality;
    const float h = quality == 3 ? High : quality == 2 ? Medium : Low;
    for (engine::LODGroup* group : GetComponentsInChildren<engine::LODGroup>(true)) {
        // This is a local copy: the new height reaches the group only through SetLODs. Groups
        // without exactly two levels keep their own heights.
        std::vector<engine::LOD> lods = group->GetLODs();
        if (lods.size() != 2) continue;
        lods[1].screenRelativeTransitionHeight = h;
        group->SetLODs(std::move(lods));
    }
}

std::string LayerDistanceCameraTest::HiddenSettingFile() {
    return engine::GetSetting<"presentation.hiddenSettingFile">(
        engine::Application::dataPath + "/../../config/syssetting/hiddensetting.csv");
}

// Fields are counted from 0 and empty ones keep their place. With useAndroid, "a,b,20,35,50"
// yields 20, 35 and 50; without it the line needs at least eight fields.
std::optional<std::vector<int>> LayerDistanceCameraTest::ParseDistances(std::string_view line, bool useAndroid) {
    std::vector<std::string_view> fields;
    std::size_t startAt = 0;
    while (true) {
        const std::size_t comma = line.find(',', startAt);
        fields.push_back(line.substr(startAt, comma == std::string_view::npos ? comma : comma - startAt));
        if (comma == std::string_view::npos) break;
        startAt = comma + 1;
    }
    const std::size_t first = useAndroid ? 2 : 5;
    if (fields.size() < first + 3) return std::nullopt;
    std::vector<int> out;
    // Blanks around a number are dropped, and so is a trailing carriage return, which lets the
    // last field of a line ending in "\r\n" parse.
    for (std::size_t i = first; i < first + 3; ++i) {
        std::string_view f = fields[i];
        while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.remove_prefix(1);
        while (!f.empty() && (f.back() == ' ' || f.back() == '\t' || f.back() == '\r')) f.remove_suffix(1);
        int v = 0;
        const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
        // from_chars stops at the first character that does not fit, so "20m" and "3.5" are caught
        // by the end check, while a number too large for int is caught by ec. One bad field
        // rejects all three.
        if (f.empty() || ec != std::errc() || end != f.data() + f.size()) return std::nullopt;
        out.push_back(v);
    }
    return out;
}

std::optional<std::vector<int>> LayerDistanceCameraTest::ReadDistances(std::istream& in, int quality,
                                                                      bool useAndroid) {
    if (quality < 1 || quality > 3) return std::nullopt;
    // Only line 10 + quality is wanted; lines are bounded so a damaged file
    // cannot make the set-up hold without end.
    constexpr std::size_t kMaxLine = 64 * 1024;
    std::string line;
    // Each pass replaces the previous line, so the loop leaves the wanted one behind: quality 2
    // reads 12 lines and parses the twelfth.
    for (int n = 1; n <= 10 + quality; ++n) {
        line.clear();
        bool any = false;
        char ch;
        while (in.get(ch) && ch != '\n') {
            any = true;
            // Characters beyond the limit are still consumed, just not stored; otherwise the rest
            // of a long line would be counted as further lines.
            if (line.size() < kMaxLine) line.push_back(ch);
        }
        // Tells the end of the text from a blank line, after which the stream is still good. A
        // last line without a newline has set any, so it is accepted.
        if (!any && !in) return std::nullopt;
    }
    return ParseDistances(line, useAndroid);
}

// Each failure is logged and returns before the camera is touched, so its earlier cull distances
// stay in force.
void LayerDistanceCameraTest::OnEnable() {
    const int q = engine::Preferences::GetInt("Quality", 3);
    playerCamera = GetComponent<engine::Camera>();
    if (q < 1 || q > 3) {
        engine::Log::Error("LayerDistanceCameraTest: quality " + std::to_string(q) + " has no cull distances");
        return;
    }
    const std::string path = HiddenSettingFile();
    // Binary mode leaves line endings untranslated on every platform; ReadDistances splits at "\n"
    // and ParseDistances trims the "\r".
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error("LayerDistanceCameraTest: cannot open " + path);
        return;
    }
    const std::optional<std::vector<int>> d = ReadDistances(in, q, useAndroid);
    if (!d) {
        engine::Log::Error("LayerDistanceCameraTest: line " + std::to_string(10 + q) + " of " + path +
                           " has no whole cull distances in fields " + (useAndroid ? "2 to 4" : "5 to 7"));
        return;
    }
    // A successful parse holds exactly three numbers, so indexes 0 to 2 are in range.
    const std::vector<int>& v = *d;
    engine::Log::Info("Near = " + std::to_string(v[0]) + ", Midder = " + std::to_string(v[1]) +
                      ", Far = " + std::to_string(v[2]));
    Utils::CameraUtils::SetCameraLayerDistance(playerCamera.Get(), static_cast<float>(v[0]),
                                               static_cast<float>(v[1]), static_cast<float>(v[2]));
}

void nearOBJ::Start() {
    auto* cam = GetComponent<engine::Camera>();
    if (cam == nullptr) return;
    // The braces value-initialise the table, so only layers 22 to 24 are given a distance here.
    engine::Camera::LayerDistances distances{};
    distances[22] = 20;
    distances[23] = 35;
    distances[24] = 50;
    cam->SetLayerCullDistances(distances);
    cam->SetUseOcclusionCulling(true);
}

void SceneSetting::SetCamera(engine::Camera* camera) {
    if (!cameraMask || camera == nullptr) return;
    engine::Transform* ct = camera->transform();
    engine::GameObject* mask = engine::World::Current()->Instantiate(cameraMask.Get(), ct->position(), ct->rotation());
    engine::Transform* mt = mask->transform();
    // Parented first, because the position, angles and scale that follow are relative to the
    // camera: the overlay sits 0.4 units along its local z axis, facing as it does.
    mt->SetParent(ct);
    mt->SetLocalPosition(engine::Vec3(0, 0, 0.4f));
    mt->SetLocalEulerAngles(engine::Vec3(0, 0, 0));
    mt->SetLocalScale(engine::Vec3(0.48f, 0.27f, 0.276f));
}

void StaticCombine::Start() {
    engine::StaticBatchingUtility::Combine(gameObject());
}

// Without a template or a main camera only the log line is written. Otherwise the copy is created
// under the camera, centred on it at unit scale, and kept in effectObj for OnLeaveScene to
// destroy.
void ResetScene::OnEnterScene(const std::string& sceneName) {
    engine::Camera* cam = engine::Camera::main();
    if (obj && cam != nullptr) {
        engine::GameObject* made = engine::World::Current()->Instantiate(obj->gameObject(), cam->transform());
        made->transform()->SetLocalPosition(engine::Vec3(0.0f));
        made->transform()->SetLocalScale(engine::Vec3(1.0f));
        effectObj = made;
    }
    engine::Log::Info("ResetScene.OnEnterScene " + sceneName);
}

void ResetScene::OnLeaveScene(const std::string& sceneName) {
    if (effectObj) engine::Object::Destroy(effectObj.Get());
    engine::Log::Info("ResetScene.OnLeaveScene " + sceneName);
}
