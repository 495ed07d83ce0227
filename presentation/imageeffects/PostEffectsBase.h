#pragma once
// Camera image effects that share one base: the base makes the material
// from `shader` on first use and destroys it when the component is
// disabled, and switches the component off when it starts on a device
// without image effects or without a usable shader. Its subclasses: the
// radial blur, the selective colour grading, the mask wipe and the
// separable depth of field.

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraEvents.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameBehaviour.h"

class PostEffectsBase : public engine::GameBehaviour, public engine::ImageEffect {
public:
    engine::ShaderPtr shader;        // Set in the scene or by scripts.
    engine::MaterialPtr _material;   // Made from shader on first use; never saved.

    // The material, made now when missing (none without a usable shader).
    const engine::MaterialPtr& _Material();

    void Start() override;
    void OnDisable() override;
    // The base alone only copies.
    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;
};

class RadialBlurEffect : public PostEffectsBase {
public:
    float blurFactor = 0.02f;                 // Blur strength.
    float lerpFactor = 2.0f;                  // Blend of the blur over the image.
    int downSampleFactor = 2;                 // Reduced image: sizes shifted right by this (0..15).
    engine::Vec2 blurCenter{0.5f, 0.5f};      // Blur centre in viewport units.

    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;
};

class SelectiveColor : public PostEffectsBase {
public:
    engine::TexturePtr textureRamp;  // "_RampTex".
    float power = 1.0f;              // "_power".
    float hue = 1.0f;                // "_Hue".
    float saturation = 1.0f;         // "_Saturation".
    float value = 1.0f;              // "_Value".
    float contrast = 1.0f;           // "_Contrast".
    float redSaturation = 1.0f;      // "_RedSaturation".
    float greenSaturation = 1.0f;    // "_GreenSaturation".
    float blueSaturation = 1.0f;     // "_BlueSaturation".
    int colorType = 0;               // "_colorType", sent as a float.
    // Per hue range (0 red, 1 yellow, 2 green, 3 cyan, 4 blue, 5 purple); a
    // range an array lacks counts as 0.
    std::vector<float> cyan = std::vector<float>(6, 0.0f);    // Cyan shift.
    std::vector<float> purple = std::vector<float>(6, 0.0f);  // Purple shift.
    std::vector<float> yellow = std::vector<float>(6, 0.0f);  // Yellow shift.
    std::vector<float> black = std::vector<float>(6, 0.0f);   // Black shift.

    // Presets.
    void reset();
    void LOMOEffect();
    void JepanEffect();
    void RockEffect();
    // Logs the nine values, then each array's six numbers joined by ",".
    void DebugValues() const;

    // The (R, G, B, 0) shift sent for hue range i.
    engine::Vec4 RangeShift(int i) const;

    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;
};

class MaskTexWipe : public PostEffectsBase {
public:
    engine::Color TransitionColor = engine::Color::black();  // "_Color".
    float jianbian = 0.0f;                                    // "_JianBian": edge softness.
    float Value = 0.0f;                                       // "_Value": wipe progress.
    engine::TexturePtr MaskTex;                               // "_MaskTex".
    float Speed = 0.0f;                                       // "_Speed".

    // Each enabling replays the wipe: half a second of colour fade, then
    // Value from 0 to exactly 1 over one second.
    void OnEnable() override;
    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;

private:
    engine::Task Wipe();
};

class Dravik_DepthOfField : public PostEffectsBase {
public:
    float focalDistance = 17.0f;  // In focus at this distance (kept within the clip planes).
    float nearBlurScale = 0.0f;   // Blur in front of the focus.
    float farBlurScale = 50.0f;   // Blur behind it.
    int downSample = 2;           // Reduced image: sizes shifted right by this (0..15).
    float samplerScale = 1.0f;    // Blur step.

    // The camera on the same object (cached).
    engine::Camera* MainCam();

    void OnEnable() override;
    void OnDisable() override;
    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;

private:
    engine::Ref<engine::Camera> mainCam_;  // Cached camera.
};
