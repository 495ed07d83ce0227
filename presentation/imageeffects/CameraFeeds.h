#pragma once
// Camera components that reshape what a camera renders: the blur behind
// full-screen panels (the scene camera drawn at a reduced viewport and
// blurred) and the scene colour copy into a small render texture.

#include <cstdint>

#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraEvents.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameBehaviour.h"

class ScreenBlurEffect : public engine::GameBehaviour, public engine::ImageEffect, public engine::CameraRenderHandler {
public:
    engine::ShaderPtr shader;                                  // The blur shader.
    float BlurRadius = 1.0f;                                   // "_BlurRadius".
    int downSample = 2;                                        // Viewport reduction of the scene camera (below 1: none).
    engine::FilterMode filterMode = engine::FilterMode::Bilinear;  // Sampling of the reduced image.
    int iteration = 3;                                         // Blur rounds.
    engine::Rect originalRect{0.0f, 0.0f, 1.0f, 1.0f};         // The scene camera's viewport before a render.
    engine::Rect scaledRect{0.0f, 0.0f, 1.0f, 1.0f};           // Its reduced viewport.
    engine::Ref<engine::Camera> _mainCamera;                   // The camera of the object "Camera".
    engine::Ref<engine::Camera> _uiCamera;                     // The camera of the object "UICamera".

    // Layers the scene camera leaves out while the blur shows.
    static constexpr int kHiddenLayers[] = {4, 13, 10, 15, 22, 23, 24};
    static constexpr int kMaxIterations = 16;

    // Made on first use while a usable shader is set; kept.
    const engine::MaterialPtr& _Material();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPreRender() override;
    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;

private:
    engine::Camera* MainCamera();
    engine::Camera* UICamera();
    void RestoreRects();

    engine::MaterialPtr material_;                   // The material once made.
    engine::Rect uiRectAtEnable_{0.0f, 0.0f, 1.0f, 1.0f};  // The interface camera's viewport when enabled.
};

class RTSceneRen : public engine::GameBehaviour, public engine::CameraRenderHandler {
public:
    int rtWidth = 64;                                                   // Copy width in pixels.
    int rtHeight = 64;                                                  // Copy height in pixels.
    engine::CameraEvent camEvent = engine::CameraEvent::BeforeImageEffects;  // When the copy is drawn back.
    bool isAdded = false;                                               // The command buffer is attached.
    engine::Ref<engine::Camera> mCamera;                                // The camera of its object.
    engine::RenderTexturePtr _sceneColorRT;                             // The copy; made on first use.
    engine::RenderTexturePtr preTex;                                    // The camera's own target during a render.
    engine::CommandBufferPtr _cmBuffer;                                 // Draws the copy to the camera's image.

    // rtWidth × rtHeight, 16-bit depth, 32-bit colour, linear values.
    const engine::RenderTexturePtr& sceneColorRT();
    // A new copy of that size (each side kept in 1..16384); the old one is
    // released and the attached buffer draws the new one.
    void ChangeRTSize(int width, int height);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPreCull() override;
    void OnPostRender() override;

private:
    void FillBuffer();
};
