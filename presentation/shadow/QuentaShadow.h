#pragma once
// The hero's shadow: an orthographic shadow camera renders the shadow layer
// (10) into a square texture and a projector hanging under it throws the
// texture onto the ground layers; both follow the hero. Quenta_Shadow sits
// on the main camera and builds the set when it starts; destroying it takes
// the set down again. ProjectorEffectMove animates the materials of ground
// marker projectors.

#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

class Quenta_Shadow : public engine::GameBehaviour {
public:
    engine::RenderTexturePtr shadowTexture;            // The shadow image.
    engine::Ref<engine::Camera> MainCamera;            // The scene's main camera.
    engine::Ref<engine::Camera> ShadowCamera;          // The shadow camera it made.
    bool TestShadow = false;                           // Also put the renderers under "shadow" objects on layer 10.
    engine::Ref<engine::GameObject> proj;              // The projector object "pro".
    engine::Ref<engine::GameObject> Light;             // The object "Light" holding the shadow direction.
    engine::TexturePtr FallOff;                        // Kept for the scripts; not used.
    float Size = 5.0f;                                 // Scene extent; camera and projector size Size + 5.
    int textureSize = 512;                             // Side of the shadow texture (kept in 1..kMaxTextureSize).
    std::vector<engine::Ref<engine::GameObject>> ShadowObjs;  // Objects tagged "shadow".
    engine::MaterialPtr shadow;                        // The projector's material; receives "_ShadowTex".
    engine::Ref<engine::GameObject> Hero;              // The object the shadow follows.
    std::vector<engine::Ref<engine::GameObject>> childs;  // Renderer objects put on layer 10.
    engine::Ref<engine::Transform> heroTransform;      // The hero's transform, cached each frame.
    engine::ShaderPtr replaceShader;                   // "Dravik/Unlit/LowShader", when present.

    static constexpr int kShadowLayer = 10;
    static constexpr std::uint32_t kIgnoreLayers = 131130935u;  // Layers the shadow never lands on.
    static constexpr int kMaxTextureSize = 8192;
    static constexpr const char* kReplaceShader = "Dravik/Unlit/LowShader";
    // Where the shadow camera hangs relative to the hero.
    static constexpr float kHeroOffset[3] = {-0.7f, 5.0f, 2.32f};

    void Start() override;
    void LateUpdate() override;
    void OnEnable() override { SetShadowActive(true); }
    void OnDisable() override { SetShadowActive(false); }
    // The shadow camera and projector survive scene loads, so they go with
    // the component rather than piling up scene after scene.
    void OnDestroy() override;

    // Where "Light" goes for the main camera: Size / cos(pitch) along its
    // forward axis at its height; Size when the pitch is (nearly) straight up
    // or down.
    engine::Vec3 LightPosition(const engine::Camera& camera) const;

private:
    void SetShadowActive(bool active);
    void CollectShadowRenderers();
};

class ProjectorEffectMove : public engine::GameBehaviour {
public:
    float timer = 0.0f;                                    // Animation length in seconds.
    std::vector<engine::Ref<engine::Projector>> projectors;  // Found under the object at each enabling.

    // Each enabling: "_EffectSpeed" = elapsed / timer / 1.4 on every
    // projector's material, once a frame, until the elapsed time passes
    // timer. Nothing with timer ≤ 0 or no projector.
    void OnEnable() override;

private:
    engine::Task Animate();
};

// Registers "Quenta_Shadow" and "ProjectorEffectMove" by name.
void RegisterShadowTypes();
