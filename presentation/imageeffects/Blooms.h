#pragma once
// Bloom effects: the threshold bloom (bright parts blurred in iterations),
// the fast bloom (one reduced pass pair), and the selective bloom that
// renders the glowing layers with a second camera and blends them in.

#include <cstdint>

#include "engine/render/Camera.h"
#include "engine/render/CameraEvents.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"

class DravikBloom : public engine::GameBehaviour, public engine::ImageEffect {
public:
    engine::ShaderPtr bloomShader;     // The bloom shader.
    engine::MaterialPtr bloomMaterial;  // Re-tested against the shader every frame.
    int iterations = 3;                 // Blur rounds (kept in 0..kMaxIterations).
    float blurSpread = 0.6f;            // Growth of the blur size per round.
    int downSample = 2;                 // Reduced image: sizes ÷ this.
    float luminanceThreshold = 0.6f;    // Brightness that blooms.

    static constexpr int kMaxIterations = 16;

    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;
};

class Dravik_Bloom : public engine::GameBehaviour, public engine::ImageEffect {
public:
    enum BlurType : std::int32_t { Standard = 0, Sgx = 1 };
    enum Resolution : std::int32_t { Low = 0, High = 1 };

    float threshold = 0.25f;                   // Brightness that blooms.
    float intensity = 0.75f;                   // Strength of the bloom.
    float blurSize = 1.0f;                     // Blur step.
    int blurType = Standard;                   // BlurType: which blur passes.
    engine::ShaderPtr Shader;                  // The fast-bloom shader.
    int resolution = Low;                      // Resolution: a quarter (Low) or half (High) image.
    engine::MaterialPtr fastBloomMaterial;     // Made on each enabling, destroyed on disabling.

    // Switches itself off on a device without image effects or without a
    // usable shader.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;
};

// Selective bloom: lives on the main camera (a copy placed elsewhere moves
// itself there), where it makes a disabled child camera rendering layers 17
// and 18 into a texture through a pyramid blur, renders it once per frame
// with a replacement shader and blends the texture over the image.
class Bloom : public engine::GameBehaviour, public engine::ImageEffect {
public:
    engine::Ref<engine::GameObject> Camera_Bloom;    // The bloom camera's object.
    engine::RenderTexturePtr RenderTexture_Bloom;    // What it renders into.
    engine::ShaderPtr m_renderBloomTexShader;        // Replacement shader of the bloom render.
    engine::MaterialPtr m_groupBloomMaterial;        // Blends "_BloomTex" over the image.
    float BloomIntensity = 2.0f;                     // "_BloomFactor".
    float BloomSoft = 0.5f;                          // The bloom camera's blur aperture.
    float BloomRange = 6.0f;                         // The bloom camera's blur downsample.

    static constexpr std::uint32_t kBloomLayers = (1u << 17) | (1u << 18);

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;

private:
    bool madeCamera_ = false;   // Camera_Bloom was made by this component.
    bool madeTexture_ = false;  // RenderTexture_Bloom was made by this component.
};
