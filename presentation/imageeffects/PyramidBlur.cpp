/*
 * Draws a blur and a depth-of-field effect through one shared chain of temporary square textures.
 * Each effect sends its settings to its material, then the chain shrinks the image step by step
 * and ends with a pass from the source to the destination. The shader finds the smaller levels by
 * name, so pass order and texture names must agree with it. A material is made only when none is
 * held, so a later change of shader does not reach one already made.
 */
#include "presentation/imageeffects/PyramidBlur.h"

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/render/Graphics.h"
#include "presentation/imageeffects/ImageEffectSupport.h"

using engine::Graphics;
using engine::RenderTexturePtr;

namespace imagefx {

// At 1920 × 1080 and downsample 2, a screen below 220 dpi gives 960 and 540, both rounded up to
// 1024; a denser one divides by 4, and 480 and 270 give 512. The 64-bit product keeps the doubling
// from overflowing int.
int PyramidSize(int downsample) {
    const long long f = engine::Screen::dpi >= 220.0f ? 2 : 1;
    const long long d = f * downsample;
    return std::max(engine::NextPowerOfTwo(DivideSize(engine::Screen::width, d)),
                    engine::NextPowerOfTwo(DivideSize(engine::Screen::height, d)));
}

void PyramidChain(const RenderTexturePtr& source, const RenderTexturePtr& destination,
                  const engine::MaterialPtr& material, int downsample) {
    const int n = PyramidSize(downsample);
    auto level = [](int side) {
        RenderTexturePtr t = Temporary(side, side, engine::RenderTextureFormat::ARGB32);
        t->wrapMode = engine::TextureWrapMode::Clamp;
        t->isPowerOfTwo = true;
        t->filterMode = engine::FilterMode::Bilinear;
        return t;
    };
    RenderTexturePtr a = level(n);
    RenderTexturePtr b = level(n / 2);
    RenderTexturePtr c = level(n / 4);
    RenderTexturePtr d = level(n / 2);
    if (material) {
        // The names are bound to the textures, not to their present contents, so binding before
        // the blits still lets later passes read what those blits write.
        material->SetTexture("_GrabTextureB", b);
        material->SetTexture("_GrabTextureC", c);
        material->SetTexture("_GrabTextureD", d);
    }
    Graphics::Blit(source, a, material, 0);
    Graphics::Blit(a, b, material, 1);
    Graphics::Blit(b, c, material, 1);
    // There is no source image here; this pass has only the textures bound above to read.
    Graphics::Blit(nullptr, d, material, 2);
    Graphics::Blit(source, destination, material, 3);
    // The final pass can still sample the levels, so they are given back only after it.
    for (const RenderTexturePtr& t : {a, b, c, d})
        Release(t);
}

}  // namespace imagefx

// ---- Dravik_Blur ----

void Dravik_Blur::Awake() {
    if (!imagefx::DeviceSupportsEffects() || !imagefx::Usable(shader)) SetEnabled(false);
}

void Dravik_Blur::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    if (!m_Material) m_Material = imagefx::MakeUntested(shader, true);
    m_Material->SetFloat("_CurveParams", aperture);
    imagefx::PyramidChain(source, destination, m_Material, downsampleFactor);
}

// ---- Quenta_DepthOfField ----

void Quenta_DepthOfField::Awake() {
    if (!imagefx::DeviceSupportsEffects()) {
        SetEnabled(false);
        return;
    }
    // There is no return here, so the camera is cached and asked for depth even when the shader is
    // unusable.
    if (!imagefx::Usable(shader)) SetEnabled(false);
    cachedCamera = GetComponent<engine::Camera>();
    if (engine::Camera* cam = cachedCamera.Get())
        cam->SetDepthTextureMode(cam->depthTextureMode() | engine::kDepthTextureDepth);
}

void Quenta_DepthOfField::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    engine::Camera* cam = cachedCamera.Get();
    if (!shader || cam == nullptr) return;
    if (!m_Material) m_Material = imagefx::MakeUntested(shader, true);
    // Depth is sent as a fraction of the far plane: a focus object 25 units ahead with the plane
    // at 100 gives 0.25. It is worked out at each render because object and camera may move.
    if (const engine::Transform* f = focus.Get())
        focalDistance = cam->farClipPlane() != 0.0f
                            ? cam->WorldToViewportPoint(f->position()).z / cam->farClipPlane()
                            : 0.0f;
    else
        focalDistance = imagefx::FocalDistance01(*cam, focalLength);
    m_Material->SetVector("_CurveParams", engine::Vec4(1.0f, focalSize, aperture / 10.0f, focalDistance));
    if (visualize) {
        Graphics::Blit(source, destination, m_Material, 4);
        return;
    }
    imagefx::PyramidChain(source, destination, m_Material, downsampleFactor);
}
