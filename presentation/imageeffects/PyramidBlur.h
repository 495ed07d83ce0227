#pragma once
// The two effects that blur through a power-of-two pyramid (a square image
// of n and three smaller ones): the plain blur that cutscene and bloom
// cameras use, and the depth of field focused on a transform or a distance.

#include "engine/render/Camera.h"
#include "engine/render/CameraEvents.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"

class Dravik_Blur : public engine::GameBehaviour, public engine::ImageEffect {
public:
    float aperture = 0.2f;           // "_CurveParams": blur strength.
    int downsampleFactor = 2;        // Pyramid base = screen / (density factor × this).
    engine::ShaderPtr shader;        // The pyramid shader.
    engine::MaterialPtr m_Material;  // Made at the first render that lacks it; hidden, never saved.

    // Switches itself off on a device without image effects or without a
    // usable shader.
    void Awake() override;
    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;
};

class Quenta_DepthOfField : public engine::GameBehaviour, public engine::ImageEffect {
public:
    bool visualize = false;                  // Draw the focus map instead of the blur.
    engine::Ref<engine::Transform> focus;    // Focused object; none: focalLength.
    float focalLength = 6.5f;                // Focus distance without a focus object.
    float aperture = 9.0f;                   // Blur strength (sent ÷ 10).
    float focalSize = 0.1f;                  // Depth range in focus.
    int downsampleFactor = 2;                // Pyramid base = screen / (density factor × this).
    engine::ShaderPtr shader;                // The depth-of-field shader.
    engine::MaterialPtr m_Material;          // Made on first use; hidden, never saved.
    float focalDistance = 10.0f;             // The focus depth last sent, 0..1.
    engine::Ref<engine::Camera> cachedCamera;  // The camera of its object.

    // Caches the camera and asks it for depth; switches itself off without
    // image effects (doing nothing else) or without a usable shader.
    void Awake() override;
    void OnRenderImage(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination) override;
};

namespace imagefx {
// The pyramid both effects draw: A of n, B and D of n / 2, C of n / 4, with
// n the larger power of two of the screen sides ÷ (2 on screens of at least
// 220 dots per inch, else 1, × downsample); returned before it ends.
void PyramidChain(const engine::RenderTexturePtr& source, const engine::RenderTexturePtr& destination,
                  const engine::MaterialPtr& material, int downsample);
// The pyramid's base side for the current screen.
int PyramidSize(int downsample);
}  // namespace imagefx
