#pragma once
// Scene set-up by device tier and the player's settings: scenes are authored
// at full detail and thinned when they start or when these components are
// enabled (object lists hidden, grass colliders stripped or enabled, static
// geometry batched, animators handed to visibility, draw distances cut,
// level-of-detail heights adjusted, multi-material renderers reduced).

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

// Runs the tier-dependent set-up of a scene once, when it starts.
class SceneEffectManager : public engine::GameBehaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> lowHideGameObj;      // Hidden on low-tier devices.
    std::vector<engine::Ref<engine::GameObject>> AndroidHideGameObj;  // Always hidden.
    engine::Ref<engine::GameObject> animatorObj;                      // Child "Animator".
    engine::Ref<engine::GameObject> boxColliderObj;                   // Child "boxcollider".
    engine::Ref<engine::GameObject> staticObj;                        // Child "Static".
    engine::Ref<engine::GameObject> reflectionProbeObj;               // Child "Reflection Probe".

    void Start() override;
};

// Runs an animator only while its renderer is seen.
class SceneAnimatorEffectManager : public engine::GameBehaviour {
public:
    engine::Ref<engine::Animator> aniObj;  // The animator controlled.

    void OnBecameVisible() override { Show(true); }
    void OnBecameInvisible() override { Show(false); }

private:
    void Show(bool visible);
    bool looked_ = false;  // The animator was looked for.
};

// Shows medium and high detail object lists by quality, appearance setting
// and device tier, and may cut a renderer down to its first material.
class GameObjectListLod : public engine::GameBehaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> MediumList;       // Medium-detail objects.
    std::vector<engine::Ref<engine::GameObject>> HighList;         // High-detail objects.
    std::vector<engine::Ref<engine::GameObject>> HideAndroidList;  // Hidden on Android.
    bool NotActiveWhenDeviceLow = true;                            // Weak devices hide more.
    engine::Ref<engine::Renderer> UseFirstMaterialRenderer;        // May lose all but its first material.
    bool _isUseFirstMaterialSet = false;                           // The reduction is in force.
    std::vector<engine::MaterialPtr> cacheMaterials;               // The renderer's full material list.

    void OnEnable() override;
    void OnDisable() override;
};

// Shows two objects by quality.
class GameObjectLod : public engine::GameBehaviour {
public:
    engine::Ref<engine::GameObject> Medium;  // Shown from quality 2.
    engine::Ref<engine::GameObject> High;    // Shown at quality 3.

    void OnEnable() override;
};

// Sets the second level's transition height of two-level groups by quality.
class LODGroupClassify : public engine::GameBehaviour {
public:
    float Low = 0, Medium = 0, High = 0;  // Screen-relative transition heights per quality.
    int currentQuality = 3;               // The quality last applied.

    void Adjust(int quality);
};

// Cuts the near-object layers' draw distances of its camera from the
// hidden-setting file's line for the player's quality.
class LayerDistanceCameraTest : public engine::GameBehaviour {
public:
    // The setting that names the hidden-setting file; without it, the file
    // two folders above the data folder.
    static constexpr const char* kFileSetting = "presentation.hiddenSettingFile";
    static std::string HiddenSettingFile();
    // The cull distances on one line of the file: fields 2 to 4 with
    // useAndroid, else 5 to 7. None for too few fields or a non-integer.
    static std::optional<std::vector<int>> ParseDistances(std::string_view line, bool useAndroid);
    // The distances on line 10 + quality of a hidden-setting text (lines
    // end at "\n"; very long lines are cut). None when the text has fewer
    // lines or that line does not parse.
    static std::optional<std::vector<int>> ReadDistances(std::istream& in, int quality, bool useAndroid);

    engine::Ref<engine::Camera> playerCamera;  // The camera on this object.
    bool useAndroid = true;                    // Read the Android fields.

    void OnEnable() override;
};

// Fixed near-layer distances and occlusion culling for its camera.
class nearOBJ : public engine::GameBehaviour {
public:
    void Start() override;
};

// Puts an overlay template in front of a camera.
class SceneSetting : public engine::GameBehaviour {
public:
    engine::Ref<engine::Camera> m_camera;            // Carried; not used.
    engine::Ref<engine::GameObject> cameraMask;      // The overlay template.

    void SetCamera(engine::Camera* camera);
};

// Batches its object's tree when it starts.
class StaticCombine : public engine::GameBehaviour {
public:
    void Start() override;
};

// A per-scene effect object under the main camera while a scene is entered.
class ResetScene : public engine::GameBehaviour {
public:
    engine::Ref<engine::Transform> obj;             // The effect template.
    engine::Ref<engine::GameObject> effectObj;      // The instance while entered.

    void OnEnterScene(const std::string& sceneName);
    void OnLeaveScene(const std::string& sceneName);
};
