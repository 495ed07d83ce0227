/*
 * Holds independent components that share no state; each copies scene data such as positions,
 * textures or a fixed table into materials or a line renderer. Most of the work is done anew each
 * frame, so moved objects are followed without any change events. Missing cameras, materials or
 * objects make a component skip its work and leave the last written values in place.
 */
#include "presentation/atmosphere/AtmosphereExtras.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Time.h"

using engine::Vec3;

void CameraSnow::Start() {
    engine::Transform* t = transform();
    snowobj = t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr || !snowobj) return;
    // Parenting comes first because the position and rotation set next are relative to the new
    // parent; together they put the snow exactly at the camera.
    snowobj->transform()->SetParent(cam->transform(), false);
    snowobj->transform()->SetLocalPosition(Vec3(0.0f));
    snowobj->transform()->SetLocalRotation(engine::Quat(1, 0, 0, 0));
}

void CameraSnow::OnDestroy() {
    // It no longer sits under this object, so it would outlive it otherwise.
    if (snowobj) engine::Object::Destroy(snowobj.Get());
}

void DepthZ::Start() {
    for (const engine::MaterialPtr& m : JianZhu) {
        if (!m) {
            engine::Log::Error("材质丢失，请美术检查");
            continue;
        }
        m->SetTexture("_NoiseTex", _NoiseTex);
        m->SetTexture("_NoiseTexScreen", _NoiseTexScreen);
    }
}

void DepthZ::Update() {
    if (!_GetTransform) return;
    Hero = _GetTransform();
    // Without a hero the last screen position is written again, so the materials keep their state.
    // With a hero but no main camera, nothing is written this frame.
    if (Hero) {
        engine::Camera* cam = engine::Camera::main();
        if (cam == nullptr) return;
        // Projects a point 3 units above the hero's position.
        const Vec3 p = cam->WorldToScreenPoint(Hero->position() + Vec3(0, 3, 0));
        X = p.x;
        Y = p.y;
        Z = p.z;
    }
    for (const engine::MaterialPtr& m : JianZhu) {
        if (!m) continue;
        m->SetFloat("_HeroX", X);
        m->SetFloat("_HeroY", Y);
        m->SetFloat("_HeroZ", Z);
        m->SetFloat("_ZSwitch", ZSwitch);
    }
}

const std::vector<float>& SetGlobleArray::TillingArray() {
    static const std::vector<float> table{20, 30, 40, 10, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4};
    return table;
}

void SetGlobleArray::Update() {
    if (matToSet && isToSet) matToSet->SetFloatArray("_TillingArray", TillingArray());
}

void LightDir::LateUpdate() {
    // Looked up by tag each frame, so a light that appears or is replaced later is picked up.
    engine::GameObject* light = engine::GameObject::FindWithTag("lightt");
    if (light == nullptr) return;
    lightPos = light->transform()->position();
    auto* r = GetComponent<engine::Renderer>();
    if (r != nullptr && r->sharedMaterial())
        r->sharedMaterial()->SetVector("_Pos", engine::Vec4(lightPos.x, lightPos.y, lightPos.z, 0.0f));
}

void CreatLightning::Start() {
    if (GetComponent<engine::LineRenderer>() == nullptr) gameObject()->AddComponent<engine::LineRenderer>();
}

void CreatLightning::Update() {
    if (!start || !End) return;
    const Vec3 a = start->transform()->position();
    const Vec3 b = End->transform()->position();
    const Vec3 d = b - a;
    distance = glm::length(d);
    xDistance = d.x;
    yDistance = d.y;
    zDistance = d.z;
    // A width of 0 or below would ask for unbounded points; the line
    // renderer's own cap bounds a very long line of thin segments.
    const float width = std::min(StartWidth, EndWidth);
    // One segment per width of the thinner end: distance 10 and width 2 give 5 segments and 6
    // points. The quotient stays a double until it is capped, since a tiny width could make it too
    // large for an int.
    double count = width > 0.0f ? std::floor(static_cast<double>(distance) / width) : 1.0;
    // Written as a negation so that a NaN count also falls back to a single segment.
    if (!(count >= 2.0)) count = 1.0;
    // The cap is one below the renderer's limit because n segments need n + 1 points.
    const int n = static_cast<int>(std::min(count, static_cast<double>(engine::LineRenderer::kMaxPositions - 1)));
    postion.clear();
    for (int i = 0; i < n; ++i)
        postion.push_back(a + d * (static_cast<float>(i) / static_cast<float>(n)));
    // End is added as it is, so the line meets it without rounding error.
    postion.push_back(b);
    if (auto* line = start->GetComponent<engine::LineRenderer>()) {
        line->SetPositionCount(static_cast<int>(postion.size()));
        line->SetStartWidth(StartWidth);
        line->SetEndWidth(EndWidth);
        for (std::size_t i = 0; i < postion.size(); ++i)
            line->SetPosition(static_cast<int>(i), postion[i]);
    }
    if (!textures.empty() && mLight) {
        // Counts whole intervals since time 0 and wraps them over the textures: with 0.06 s and 4
        // textures, time 0.2 gives index 3 and time 0.28 gives index 0. An interval of 0 or less
        // stays on the first texture.
        const double frames = changeInterval > 0.0f ? std::floor(engine::Time::time() / changeInterval) : 0.0;
        const auto index = static_cast<std::size_t>(std::fmod(frames, static_cast<double>(textures.size())));
        mLight->SetMainTexture(textures[index]);
    }
}
