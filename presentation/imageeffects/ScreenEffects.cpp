/*
 * Draws four full-screen effects, each copying its fields into a material at render time and then
 * blitting the source through it, so changed values show at the next render. The two wave effects
 * measure time from their last enabling, which restarts the wave. The grey effect and the light
 * shafts fall back to a plain copy when they have no shader. The shafts also keep a strength
 * between frames and build their image in two half-size textures before combining it with the
 * source.
 */
#include "presentation/imageeffects/ScreenEffects.h"

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "presentation/imageeffects/ImageEffectSupport.h"

using engine::Graphics;
using engine::RenderTexturePtr;

// ---- Dravik_ScreenAngulation ----

const engine::MaterialPtr& Dravik_ScreenAngulation::_Material() {
    // While no material could be made the field stays empty, and the next call tries again;
    // callers must expect an empty result.
    if (!material_) material_ = imagefx::MakeTested(shader);
    return material_;
}

void Dravik_ScreenAngulation::OnEnable() {
    waveStartTime = engine::Time::time();
}

void Dravik_ScreenAngulation::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    if (const engine::MaterialPtr& m = _Material()) {
        m->SetFloat("_distanceFactor", distanceFactor);
        m->SetFloat("_timeFactor", timeFactor);
        m->SetFloat("_totalFactor", totalFactor);
        m->SetFloat("_waveWidth", waveWidth);
        // The distance grows from zero at each enabling: 1.5 seconds in, a waveSpeed of 2 sends 3.
        m->SetFloat("_curWaveDis", (engine::Time::time() - waveStartTime) * waveSpeed);
    }
    Graphics::Blit(source, destination, material_, -1);
}

// ---- Dravik_ScreenAngulation2 ----

const engine::MaterialPtr& Dravik_ScreenAngulation2::_Material() {
    if (!material_) material_ = imagefx::MakeTested(shader);
    return material_;
}

void Dravik_ScreenAngulation2::OnEnable() {
    waveStartTime = engine::Time::time();
}

void Dravik_ScreenAngulation2::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    if (const engine::MaterialPtr& m = _Material()) {
        m->SetFloat("_timeSinceEnable", (engine::Time::time() - waveStartTime) * speed);
        // The shader's key and the field are spelled differently, so renaming one must not be
        // carried over to the other blindly.
        m->SetFloat("_distanceStrenth", distanceStenth);
        m->SetFloat("_strenth", strenth);
    }
    Graphics::Blit(source, destination, material_, -1);
}

// ---- Dravik_ScreenGray ----

const engine::MaterialPtr& Dravik_ScreenGray::material() {
    if (!material_) material_ = imagefx::MakeUntested(shader, true);
    return material_;
}

void Dravik_ScreenGray::Start() {
    // A missing shader does not switch the effect off, because rendering then copies the image;
    // only a shader that is present but unsupported does.
    if (!imagefx::DeviceSupportsEffects() || (shader && !shader->isSupported())) SetEnabled(false);
}

void Dravik_ScreenGray::OnDisable() {
    imagefx::DestroyNow(material_);
}

void Dravik_ScreenGray::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    // This comes before material() is asked, so no material is ever requested for an empty shader.
    if (!shader) {
        Graphics::Blit(source, destination);
        return;
    }
    const engine::MaterialPtr& m = material();
    m->SetFloat("_LuminosityAmount", 1.0f);
    Graphics::Blit(source, destination, m, -1);
}

// ---- GodRay ----

void GodRay::OnEnable() {
    if (!imagefx::DeviceSupportsEffects()) {
        SetEnabled(false);
        return;
    }
    if (!imagefx::Usable(shader)) SetEnabled(false);
    // The camera is looked up only here, so a new main camera is picked up at the next enabling.
    camera = engine::Camera::main();
    if (engine::Camera* cam = camera.Get()) cam->SetDepthTextureMode(engine::kDepthTextureDepth);
    // A value above 1 makes the first appearance skip the fade-in: the on-screen branch cuts 2
    // down to 1 at once.
    timer = 2.0f;
}

void GodRay::OnDisable() {
    imagefx::DestroyNow(curMaterial);
}

void GodRay::OnDestroy() {
    // The textures survive disabling and are reused afterwards; either may be empty if no shafts
    // were ever drawn.
    if (tempRtA) tempRtA->Release();
    if (tempRtB) tempRtB->Release();
}

void GodRay::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    if (!shader) {
        Graphics::Blit(source, destination);
        return;
    }
    engine::Camera* cam = camera.Get();
    const engine::Transform* light = lightpos.Get();
    bool onScreen = false;
    if (cam && light) {
        lightScreenPos = cam->WorldToScreenPoint(light->position());
        // The depth test is needed because a point behind the camera can still project to x and y
        // inside the screen.
        onScreen = lightScreenPos.z > 0.0f && lightScreenPos.x > 0.0f &&
                   lightScreenPos.x < static_cast<float>(cam->pixelWidth()) && lightScreenPos.y > 0.0f &&
                   lightScreenPos.y < static_cast<float>(cam->pixelHeight());
    }
    const float dt = engine::Time::deltaTime();
    if (onScreen) {
        rayCast = true;
        // Half a unit per second takes two seconds from 0 to 1. A light that returns during a
        // fade-out climbs from the strength reached, without a jump: 0.4 and a 0.1 second frame
        // give 0.45.
        timer = timer >= 1.0f ? 1.0f : std::min(timer + dt * 0.5f, 1.0f);
    } else {
        if (!rayCast) {
            Graphics::Blit(source, destination);
            return;
        }
        // The fade has ended, so rayCast is cleared and later frames take the plain copy above
        // until the light shows again.
        if (timer <= 0.0f) {
            timer = 0.0f;
            rayCast = false;
            Graphics::Blit(source, destination);
            return;
        }
        timer -= dt * 0.5f;
    }
    if (!curMaterial) curMaterial = imagefx::MakeUntested(shader, true);
    const engine::MaterialPtr& m = curMaterial;
    // The lower bound of 1 keeps the divisions below valid for an empty viewport or a lost camera.
    const float pw = cam ? static_cast<float>(std::max(cam->pixelWidth(), 1)) : 1.0f;
    const float ph = cam ? static_cast<float>(std::max(cam->pixelHeight(), 1)) : 1.0f;
    // The position is sent as a fraction of the viewport, with the aspect ratio third: pixel (960,
    // 270) of 1920 × 1080 becomes 0.5, 0.25 and about 1.78.
    m->SetVector("_ScreenLightPos", engine::Vec4(lightScreenPos.x / pw, lightScreenPos.y / ph, pw / ph, 0.0f));
    m->SetFloat("_Density", Density);
    m->SetFloat("_Decay", Decay);
    m->SetFloat("_Exposure", Exposure);
    m->SetFloat("_Alpha", timer * Alpha);
    m->SetFloat("_BackDistance", FarDistance);
    m->SetColor("_Color", color);
    m->SetFloat("_SunSize", SunSize);
    auto half = [](const char* name) {
        auto t = std::make_shared<engine::RenderTexture>(name, std::max(engine::Screen::width / 2, 1),
                                                         std::max(engine::Screen::height / 2, 1), 0);
        t->hideFlags = engine::kDontSave;
        t->Create();
        return t;
    };
    if (!tempRtA) tempRtA = half("GodRay A");
    if (!tempRtB) tempRtB = half("GodRay B");
    // Pass 2 fills B, then pass 0 runs three times between the two textures, since each blit here
    // reads one and writes the other. The odd count leaves the result in A, the one bound below; a
    // changed number of steps must keep that match.
    Graphics::Blit(source, tempRtB, m, 2);
    Graphics::Blit(tempRtB, tempRtA, m, 0);
    Graphics::Blit(tempRtA, tempRtB, m, 0);
    Graphics::Blit(tempRtB, tempRtA, m, 0);
    m->SetTexture("_GodRayTex", tempRtA);
    Graphics::Blit(source, destination, m, 1);
}
