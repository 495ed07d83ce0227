/*
 * Adds glow to a camera image in three separate ways. DravikBloom and Dravik_Bloom filter the
 * source into smaller temporary textures, blur them and combine the result with the source through
 * "_Bloom". Bloom instead has a second camera render chosen layers into a texture, which its group
 * material combines with the image. It moves itself to the main camera if that has no Bloom yet,
 * and removes only the camera and texture it made itself.
 */
#include "presentation/imageeffects/Blooms.h"

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/scene/World.h"
#include "presentation/imageeffects/ImageEffectSupport.h"
#include "presentation/imageeffects/PyramidBlur.h"

using engine::Graphics;
using engine::RenderTexturePtr;

// ---- DravikBloom ----

void DravikBloom::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    // The material is obtained on each call, so a shader assigned later is picked up. Without one
    // the image is copied through unchanged.
    bloomMaterial = imagefx::CheckShaderAndCreateMaterial(bloomShader, bloomMaterial);
    const engine::MaterialPtr m = bloomMaterial;
    if (!m) {
        Graphics::Blit(source, destination);
        return;
    }
    m->SetFloat("_LuminanceThreshold", luminanceThreshold);
    const int w = imagefx::DivideSize(source->width(), downSample);
    const int h = imagefx::DivideSize(source->height(), downSample);
    auto take = [&] {
        RenderTexturePtr t = imagefx::Temporary(w, h, source->format());
        t->filterMode = engine::FilterMode::Bilinear;
        return t;
    };
    RenderTexturePtr t = take();
    Graphics::Blit(source, t, m, 0);
    // Each round blurs wider: with a blurSpread of 0.5 the sizes are 1, 1.5, 2 and so on. With no
    // rounds the unblurred result of pass 0 is combined. Textures are released as soon as they
    // have been read, so at most two are held.
    const int rounds = std::clamp(iterations, 0, kMaxIterations);
    for (int i = 0; i < rounds; ++i) {
        m->SetFloat("_BlurSize", 1.0f + static_cast<float>(i) * blurSpread);
        RenderTexturePtr other = take();
        Graphics::Blit(t, other, m, 1);
        imagefx::Release(t);
        t = take();
        Graphics::Blit(other, t, m, 2);
        imagefx::Release(other);
    }
    m->SetTexture("_Bloom", t);
    Graphics::Blit(source, destination, m, 3);
    // Released only after the final blit, which still samples it as "_Bloom".
    imagefx::Release(t);
}

// ---- Dravik_Bloom ----

void Dravik_Bloom::Awake() {
    if (!imagefx::DeviceSupportsEffects() || !imagefx::Usable(Shader)) SetEnabled(false);
}

// Made on each enable and destroyed on disable; OnRenderImage copies the image through while there
// is none.
void Dravik_Bloom::OnEnable() {
    fastBloomMaterial = imagefx::MakeUntested(Shader, false);
}

void Dravik_Bloom::OnDisable() {
    imagefx::DestroyNow(fastBloomMaterial);
}

void Dravik_Bloom::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    const engine::MaterialPtr m = fastBloomMaterial;
    if (!m) {
        Graphics::Blit(source, destination);
        return;
    }
    const bool high = resolution == High;
    // The blur size is halved along with the resolution: a blurSize of 2 stays 2 at half size and
    // becomes 1 at quarter size. A 1920x1080 source gives 960x540 or 480x270.
    const engine::Vec4 parameter(blurSize * (high ? 1.0f : 0.5f), 0.0f, threshold, intensity);
    m->SetVector("_Parameter", parameter);
    source->filterMode = engine::FilterMode::Bilinear;
    const int divisor = high ? 2 : 4;
    const int w = source->width() / divisor;
    const int h = source->height() / divisor;
    auto take = [&] {
        RenderTexturePtr t = imagefx::Temporary(w, h, source->format());
        t->filterMode = engine::FilterMode::Bilinear;
        return t;
    };
    // Selects which pair of blur passes runs, 4 and 5 or 2 and 3; the first and last passes are
    // the same for both.
    const bool sgx = blurType == Sgx;
    RenderTexturePtr t1 = take();
    Graphics::Blit(source, t1, m, 1);
    m->SetVector("_Parameter", parameter);
    RenderTexturePtr t2 = take();
    Graphics::Blit(t1, t2, m, sgx ? 4 : 2);
    imagefx::Release(t1);
    RenderTexturePtr t3 = take();
    Graphics::Blit(t2, t3, m, sgx ? 5 : 3);
    imagefx::Release(t2);
    m->SetTexture("_Bloom", t3);
    Graphics::Blit(source, destination, m, 0);
    imagefx::Release(t3);
}

// ---- Bloom ----

void Bloom::OnEnable() {
    engine::Camera* main = engine::Camera::main();
    if (main == nullptr || main->GetComponent<Bloom>() != nullptr) return;
    SetEnabled(false);
    Bloom* moved = main->gameObject()->AddComponent<Bloom>();
    moved->Camera_Bloom = Camera_Bloom;
    moved->RenderTexture_Bloom = RenderTexture_Bloom;
    moved->m_renderBloomTexShader = m_renderBloomTexShader;
    moved->m_groupBloomMaterial = m_groupBloomMaterial;
    moved->BloomIntensity = BloomIntensity;
    moved->BloomSoft = BloomSoft;
    moved->BloomRange = BloomRange;
}

// Makes what was not assigned, the texture first because the camera renders into it. The width is
// then fitted to the screen, also for an assigned texture: at 1920x1080 a height of 512 gives a
// width of about 910.
void Bloom::Start() {
    engine::Camera* main = engine::Camera::main();
    if (main == nullptr) return;
    if (!RenderTexture_Bloom) {
        RenderTexture_Bloom = std::make_shared<engine::RenderTexture>("RenderTexture_Bloom", 512, 512, 0);
        madeTexture_ = true;
    }
    if (!Camera_Bloom) {
        engine::GameObject* go = gameObject()->world()->CreateGameObject("Camera_Bloom");
        go->transform()->SetParent(main->transform(), false);
        auto* cam = go->AddComponent<engine::Camera>();
        // Has to come before the setters below, which replace parts of the copied setup; copying
        // afterwards would undo them.
        cam->CopyFrom(*main);
        cam->SetTargetTexture(RenderTexture_Bloom);
        cam->SetCullingMask(kBloomLayers);
        cam->SetUseOcclusionCulling(false);
        cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
        cam->SetBackgroundColor(engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
        cam->SetEnabled(false);  // renders only when asked
        // The blur checks its shader as it is added; it is switched on once
        // it has one.
        auto* blur = go->AddComponent<Dravik_Blur>();
        if (const Dravik_Blur* own = GetComponent<Dravik_Blur>()) blur->shader = own->shader;
        blur->SetEnabled(true);
        Camera_Bloom = go;
        madeCamera_ = true;
    }
    // As wide as the screen's shape at the texture's height.
    if (engine::Screen::height > 0)
        RenderTexture_Bloom->SetWidth(std::max(
            1, imagefx::ToInt(static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height) *
                              static_cast<float>(RenderTexture_Bloom->height()))));
    if (m_groupBloomMaterial) m_groupBloomMaterial->SetTexture("_BloomTex", RenderTexture_Bloom);
}

// The flags keep an assigned camera or texture alive, since other objects may still use it.
void Bloom::OnDestroy() {
    if (madeCamera_)
        if (engine::GameObject* go = Camera_Bloom.Get()) engine::Object::Destroy(go);
    if (madeTexture_ && RenderTexture_Bloom) RenderTexture_Bloom->Release();
}

void Bloom::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    engine::GameObject* go = Camera_Bloom.Get();
    if (go == nullptr) return;
    // The blur settings are passed on before the camera renders, so that changes to BloomSoft and
    // BloomRange count in this frame. The texture must be filled before the final blit reads it
    // through the group material.
    if (auto* blur = go->GetComponent<Dravik_Blur>()) {
        blur->aperture = BloomSoft;
        blur->downsampleFactor = imagefx::ToInt(BloomRange);
    }
    if (m_groupBloomMaterial) m_groupBloomMaterial->SetFloat("_BloomFactor", BloomIntensity);
    if (auto* cam = go->GetComponent<engine::Camera>()) cam->RenderWithShader(m_renderBloomTexShader, "RenderType");
    Graphics::Blit(source, destination, m_groupBloomMaterial, -1);
}
