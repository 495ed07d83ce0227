/*
 * Applies a radial blur, colour grading, a mask wipe or depth of field to a camera's image by
 * sending component fields to a material and blitting through it. The effects get that material
 * from the base's _Material(), and disabling destroys it, so an OnDisable override has to call the
 * base version. The two blurring effects work in reduced temporary textures and then combine the
 * blur with the full-size source, while the grading and the wipe draw once from source to
 * destination. The wipe is animated by a coroutine that writes the fields its render call reads.
 */
#include "presentation/imageeffects/PostEffectsBase.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/render/Graphics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "presentation/imageeffects/ImageEffectSupport.h"

using engine::Graphics;
using engine::RenderTexturePtr;

// ---- PostEffectsBase ----

const engine::MaterialPtr& PostEffectsBase::_Material() {
    // Only a missing material leads to creation, so a shader assigned later takes effect once the
    // old material has been destroyed. While creation fails, each call tries again.
    if (!_material) _material = imagefx::MakeTested(shader);
    return _material;
}

void PostEffectsBase::Start() {
    if (!imagefx::DeviceSupportsEffects() || !imagefx::Usable(shader)) SetEnabled(false);
}

void PostEffectsBase::OnDisable() {
    imagefx::DestroyNow(_material);
}

void PostEffectsBase::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    Graphics::Blit(source, destination);
}

// ---- RadialBlurEffect ----

void RadialBlurEffect::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    const engine::MaterialPtr& m = _Material();
    if (!m) {
        Graphics::Blit(source, destination);
        return;
    }
    // At a factor of 2, a 1920 × 1080 source gives 480 × 270 textures.
    const int w = imagefx::ShiftSize(source->width(), downSampleFactor);
    const int h = imagefx::ShiftSize(source->height(), downSampleFactor);
    RenderTexturePtr first = imagefx::Temporary(w, h, source->format());
    RenderTexturePtr second = imagefx::Temporary(w, h, source->format());
    Graphics::Blit(source, first);
    m->SetFloat("_BlurFactor", blurFactor);
    m->SetVector("_BlurCenter", engine::Vec4(blurCenter.x, blurCenter.y, 0.0f, 0.0f));
    Graphics::Blit(first, second, m, 0);
    // Pass 1 draws from the full-size source and takes the reduced blur through this property, so
    // pass 0 has to have filled second by now.
    m->SetTexture("_BlurTex", second);
    m->SetFloat("_LerpFactor", lerpFactor);
    Graphics::Blit(source, destination, m, 1);
    // Both textures go back to the pool only after the last blit, since that blit still uses
    // second.
    imagefx::Release(first);
    imagefx::Release(second);
}

// ---- SelectiveColor ----

namespace {

// Reads outside the array give 0, so a list shortened or emptied in the scene still yields a shift
// for all six ranges.
float At(const std::vector<float>& v, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[i] : 0.0f;
}

// The presets fill this by position: six scalars, then four arrays of six. Reordering the fields
// would still compile but would send the numbers to the wrong settings.
struct Look {
    float saturation, value, contrast, red, green, blue;
    float cyan[6], purple[6], yellow[6], black[6];
};

// The presets differ only in the values held by Look; colorType, power and hue are the same for
// each, and textureRamp is left as it was.
void Apply(SelectiveColor& c, const Look& look) {
    c.colorType = 1;
    c.power = 1.0f;
    c.hue = 1.0f;
    c.saturation = look.saturation;
    c.value = look.value;
    c.contrast = look.contrast;
    c.redSaturation = look.red;
    c.greenSaturation = look.green;
    c.blueSaturation = look.blue;
    // assign replaces the whole list, so it holds six entries afterwards whatever its length was.
    c.cyan.assign(look.cyan, look.cyan + 6);
    c.purple.assign(look.purple, look.purple + 6);
    c.yellow.assign(look.yellow, look.yellow + 6);
    c.black.assign(look.black, look.black + 6);
}

std::string Joined(const std::vector<float>& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i)
        out += (i ? "," : "") + fmt::format("{}", v[i]);
    return out;
}

}  // namespace

void SelectiveColor::reset() {
    // Unlike the presets, which set colorType to 1, this returns it to 0. The ramp texture is
    // kept.
    colorType = 0;
    power = hue = saturation = value = contrast = redSaturation = greenSaturation = blueSaturation = 1.0f;
    cyan.assign(6, 0.0f);
    purple.assign(6, 0.0f);
    yellow.assign(6, 0.0f);
    black.assign(6, 0.0f);
}

void SelectiveColor::LOMOEffect() {
    Apply(*this, {1.12f, 0.95f, 1.22f, 1.2f, 0.82f, 0.37f,
                  {-0.35f, 0.21f, 0.22f, 0.07f, -0.14f, 0.15f},
                  {0.25f, -0.16f, -0.27f, -0.24f, -0.27f, 0.32f},
                  {-0.13f, -0.14f, 0.04f, -0.04f, 0.08f, -0.25f},
                  {0.08f, -0.32f, 0.48f, 0.29f, -0.08f, 0.0f}});
}

void SelectiveColor::JepanEffect() {
    Apply(*this, {1.1f, 1.18f, 0.95f, 1.0f, 0.85f, 0.44f,
                  {-0.62f, -0.1f, 0.0f, 0.27f, -0.08f, 0.52f},
                  {-0.26f, 0.1f, 0.0f, -0.58f, 0.38f, -0.23f},
                  {-0.38f, -0.26f, 0.0f, 0.66f, -0.24f, 0.31f},
                  {0.4f, 0.09f, 0.0f, -0.16f, 0.0f, -0.33f}});
}

void SelectiveColor::RockEffect() {
    Apply(*this, {1.33f, 0.92f, 1.18f, 0.9f, 0.98f, 1.11f,
                  {0.26f, -0.28f, -0.2f, -0.18f, 0.09f, -0.08f},
                  {-0.13f, 0.01f, 0.1f, 0.04f, -0.3f, -0.37f},
                  {-0.15f, -0.28f, -0.37f, -0.27f, -0.14f, -0.25f},
                  {0.19f, 0.32f, 0.16f, -0.16f, -0.18f, -0.43f}});
}

void SelectiveColor::DebugValues() const {
    engine::Log::Info(fmt::format("power {} hue {} saturation {} value {} contrast {} redSaturation {} "
                                  "greenSaturation {} blueSaturation {} colorType {}",
                                  power, hue, saturation, value, contrast, redSaturation, greenSaturation,
                                  blueSaturation, colorType));
    engine::Log::Info(Joined(cyan));
    engine::Log::Info(Joined(purple));
    engine::Log::Info(Joined(yellow));
    engine::Log::Info(Joined(black));
}

engine::Vec4 SelectiveColor::RangeShift(int i) const {
    const float c = At(cyan, i), p = At(purple, i), y = At(yellow, i), k = At(black, i);
    return {std::clamp((p + y + k) / 3.0f, -1.0f, 1.0f), std::clamp((c + y + k) / 3.0f, -1.0f, 1.0f),
            std::clamp((c + p + k) / 3.0f, -1.0f, 1.0f), 0.0f};
}

void SelectiveColor::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    if (const engine::MaterialPtr& m = _Material()) {
        m->SetTexture("_RampTex", textureRamp);
        m->SetFloat("_power", power);
        m->SetFloat("_Hue", hue);
        m->SetFloat("_Saturation", saturation);
        m->SetFloat("_Value", value);
        m->SetFloat("_Contrast", contrast);
        m->SetFloat("_colorType", static_cast<float>(colorType));
        m->SetFloat("_RedSaturation", redSaturation);
        m->SetFloat("_GreenSaturation", greenSaturation);
        m->SetFloat("_BlueSaturation", blueSaturation);
        // The order has to match the index order of the four shift arrays, because i selects both
        // the property name and the array entry.
        static constexpr const char* kRanges[] = {"_red", "_yellow", "_green", "_cyan", "_blue", "_purple"};
        for (int i = 0; i < 6; ++i)
            m->SetVector(kRanges[i], RangeShift(i));
    }
    Graphics::Blit(source, destination, _material, -1);
}

// ---- MaskTexWipe ----

void MaskTexWipe::OnEnable() {
    StartCoroutine(Wipe());
}

// Runs in two timed phases that share the counter a, advancing it by frame time, so the length in
// seconds does not depend on the frame rate beyond the rounding to whole frames.
engine::Task MaskTexWipe::Wipe() {
    Value = 0.0f;
    float a = 0.0f;
    while (a < 0.5f) {
        // The grey level falls as alpha rises. With frames of 0.125 s, a takes 0, 0.125, 0.25 and
        // 0.375, and the loop ends at 0.5 before writing again, so the last colour is grey 0.625
        // with alpha 0.375.
        TransitionColor = engine::Color(1.0f - a, 1.0f - a, 1.0f - a, a);
        co_await engine::NextFrame{};
        a += engine::Time::deltaTime();
    }
    // Two more frames pass with Value at 0 and the last fade colour held before the wipe begins.
    co_await engine::NextFrame{};
    Value = 0.0f;
    a = 0.0f;
    co_await engine::NextFrame{};
    for (;;) {
        // Time is added before the test, so a step past 1 leaves the loop without reaching Value.
        // With frames of 0.25 s, Value takes 0.25, 0.5 and 0.75, and the line after the loop sets
        // exactly 1.
        a += engine::Time::deltaTime();
        // The negated comparison also ends the loop if a is NaN.
        if (!(a < 1.0f)) break;
        Value = a;
        co_await engine::NextFrame{};
    }
    Value = 1.0f;
}

void MaskTexWipe::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    if (const engine::MaterialPtr& m = _Material()) {
        m->SetFloat("_Value", Value);
        m->SetFloat("_Speed", Speed);
        m->SetFloat("_JianBian", jianbian);
        m->SetColor("_Color", TransitionColor);
        m->SetTexture("_MaskTex", MaskTex);
    }
    Graphics::Blit(source, destination, _material, -1);
}

// ---- Dravik_DepthOfField ----

engine::Camera* Dravik_DepthOfField::MainCam() {
    if (!mainCam_) mainCam_ = GetComponent<engine::Camera>();
    return mainCam_.Get();
}

void Dravik_DepthOfField::OnEnable() {
    // The depth bit is added to the current mode, so other bits already set on the camera stay.
    if (engine::Camera* cam = MainCam()) cam->SetDepthTextureMode(cam->depthTextureMode() | engine::kDepthTextureDepth);
}

void Dravik_DepthOfField::OnDisable() {
    if (engine::Camera* cam = MainCam())
        cam->SetDepthTextureMode(cam->depthTextureMode() & ~static_cast<std::uint32_t>(engine::kDepthTextureDepth));
    // Without this call the override would hide the base version and the material would outlive
    // the disabling.
    PostEffectsBase::OnDisable();
}

void Dravik_DepthOfField::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    const engine::MaterialPtr& m = _Material();
    engine::Camera* cam = MainCam();
    if (!m || cam == nullptr) return;
    // Focused before the near plane blurs as if focused on it (and likewise
    // beyond the far one): the field itself is clamped, so scripts read the
    // distance in use.
    focalDistance = std::clamp(focalDistance, cam->nearClipPlane(), std::max(cam->nearClipPlane(), cam->farClipPlane()));
    // In the clamp above, the max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    const float focus = focalDistance;
    const int w = imagefx::ShiftSize(source->width(), downSample);
    const int h = imagefx::ShiftSize(source->height(), downSample);
    RenderTexturePtr first = imagefx::Temporary(w, h, source->format());
    RenderTexturePtr second = imagefx::Temporary(w, h, source->format());
    Graphics::Blit(source, first);
    // Pass 0 runs twice and only _offsets tells the runs apart: first a step along y into second,
    // then a step along x back into first. Each vector has to be set before its blit.
    m->SetVector("_offsets", engine::Vec4(0.0f, samplerScale, 0.0f, 0.0f));
    Graphics::Blit(first, second, m, 0);
    m->SetVector("_offsets", engine::Vec4(samplerScale, 0.0f, 0.0f, 0.0f));
    Graphics::Blit(second, first, m, 0);
    // After the two blits first holds the image blurred along both axes, so it is the one handed
    // to pass 1.
    m->SetTexture("_BlurTex", first);
    // The distance is sent as a fraction of the clip range: with near 1 and far 101, a
    // focalDistance of 17 becomes 16 / 100 = 0.16.
    m->SetFloat("_focalDistance", imagefx::FocalDistance01(*cam, focus));
    m->SetFloat("_nearBlurScale", nearBlurScale);
    m->SetFloat("_farBlurScale", farBlurScale);
    Graphics::Blit(source, destination, m, 1);
    imagefx::Release(first);
    imagefx::Release(second);
}
