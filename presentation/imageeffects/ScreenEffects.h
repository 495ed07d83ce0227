#pragma once
// Full-screen distortions and tints switched on by skills and cutscenes:
// the shock-wave ring, the wave distortion, the grey screen, and the light
// shafts of a light that is on screen.

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraEvents.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"

class Dravik_ScreenAngulation : public engine::GameBehaviour, public engine::ImageEffect {
public:
    engine::ShaderPtr shader;      // The ring shader.
    float distanceFactor = 60.0f;  // "_distanceFactor".
    float timeFactor = -30.0f;     // "_timeFactor".
    float totalFactor = 10.0f;     // "_totalFactor".
    float waveWidth = 0.3f;        // "_waveWidth".
    float waveSpeed = 1.0f;        // Ring growth per second.
    float waveStartTime = 0.0f;    // Game time of the last enabling.

    // Made on first use from a usable shader; kept.
    const engine::MaterialPtr& _Material();
    void OnEnable() override;
    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;

private:
    engine::MaterialPtr material_;  // The material once made.
};

class Dravik_ScreenAngulation2 : public engine::GameBehaviour, public engine::ImageEffect {
public:
    engine::ShaderPtr shader;      // The wave shader.
    float strenth = 1.0f;          // "_strenth".
    float distanceStenth = 1.0f;   // "_distanceStrenth".
    float speed = 1.0f;            // Wave time per second.
    float waveStartTime = 0.0f;    // Game time of the last enabling.

    const engine::MaterialPtr& _Material();
    void OnEnable() override;
    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;

private:
    engine::MaterialPtr material_;  // The material once made.
};

class Dravik_ScreenGray : public engine::GameBehaviour, public engine::ImageEffect {
public:
    engine::ShaderPtr shader;  // The grey shader; none copies the image.

    // Made on first use (hidden, never saved); destroyed on disabling.
    const engine::MaterialPtr& material();
    // Switches itself off without image effects or with an unsupported shader.
    void Start() override;
    void OnDisable() override;
    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;

private:
    engine::MaterialPtr material_;  // The material once made.
};

// Light shafts from a light on screen, fading in over two seconds while it
// is on screen and out over two seconds after it leaves.
class GodRay : public engine::GameBehaviour, public engine::ImageEffect {
public:
    engine::Ref<engine::Transform> lightpos;  // The light.
    engine::ShaderPtr shader;                 // The shafts shader.
    engine::MaterialPtr curMaterial;          // Made on first use; destroyed on disabling.
    float Density = 0.01f;                    // "_Density".
    float SunSize = 1.0f;                     // "_SunSize".
    float Decay = 0.5f;                       // "_Decay".
    float Exposure = 0.5f;                    // "_Exposure".
    float Alpha = 1.0f;                       // Full strength; "_Alpha" = timer × Alpha.
    float FarDistance = 100.0f;               // "_BackDistance".
    engine::Color color = engine::Color::white();  // "_Color".
    engine::RenderTexturePtr tempRtA;         // Half-screen working image, kept for the component's life.
    engine::RenderTexturePtr tempRtB;         // The other one.
    engine::Ref<engine::Camera> camera;       // The main camera at the enabling.
    engine::Vec3 lightScreenPos{0.0f};        // The light in the camera's screen pixels.
    float timer = 0.0f;                       // Strength 0..1 (2 right after an enabling).
    bool rayCast = false;                     // The shafts are showing or fading out.

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;
};
