#pragma once
// A water surface: it scrolls two wave layers over its material every frame
// and, in reflective mode, renders a mirrored view of the scene into a
// texture just before the surface is drawn for a camera, with one hidden
// reflection camera per viewing camera.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CameraEvents.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneParts.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameBehaviour.h"

class Water : public engine::GameBehaviour, public engine::WillRenderObjectHandler {
public:
    enum WaterMode : std::int32_t { Simple = 0, Reflective = 1 };

    // The reflection set-up kept for one viewing camera.
    struct CameraAndSkybox {
        engine::Ref<engine::Skybox> SrcSkybox;  // The viewing camera's sky box, may be missing.
        engine::Ref<engine::Camera> DstCam;     // The reflection camera.
        engine::Ref<engine::Skybox> DstSkybox;  // The reflection camera's sky box.
    };

    // Largest side the reflection texture is made with (a script may set any number).
    static constexpr int kMaxTextureSize = 4096;

    WaterMode m_WaterMode = Reflective;         // Reflection on or off.
    bool m_DisablePixelLights = true;           // Reflect without per-pixel lights.
    int m_TextureSize = 256;                    // Side of the square reflection texture.
    float m_ClipPlaneOffset = 0.07f;            // Reflection plane offset along the normal.
    engine::ShaderPtr replaceShader;            // Every object is drawn with it in the reflection.
    std::uint32_t m_ReflectLayers = 0xFFFFFFFFu;  // Layers reflected (layer 4 never).
    std::uint32_t m_RefractLayers = 0xFFFFFFFFu;  // Carried; read by nothing.
    std::vector<std::pair<engine::Ref<engine::Camera>, CameraAndSkybox>> m_ReflectionCameras;  // Per viewing camera.
    engine::RenderTexturePtr m_ReflectionTexture;  // Shared reflection image.
    int m_OldReflectionTextureSize = 0;            // Size the texture was made with.
    int m_OldRefractionTextureSize = 0;            // Carried; read by nothing.
    static inline bool s_InsideWater = false;      // A reflection is being rendered.
    engine::Ref<engine::Renderer> m_thisRenderer;  // The surface's renderer.

    Water() = default;
    // A copy keeps its settings but makes its own reflection set-up.
    Water(const Water& other);

    void Awake() override { CheckRenderer(); }
    void Start() override { CheckRenderer(); }
    void Update() override;
    void OnDisable() override;
    void OnWillRenderObject() override;

    WaterMode GetWaterMode() const { return m_WaterMode; }
    // Finds the renderer and switches the component off when the surface
    // cannot be drawn (no renderer, no material or a disabled renderer).
    void CheckRenderer();

private:
    CameraAndSkybox& CreateWaterObjects(engine::Camera& current);
    static void UpdateCameraModes(const engine::Camera& src, CameraAndSkybox& dst);
};
