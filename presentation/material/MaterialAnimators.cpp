/*
 * Drives materials and transforms from the game clock or the player's distance, one small state
 * per component. The start-up methods cache the material and any starting values, and the Update
 * methods then write to them each frame. Some write to the renderer's own material instance and
 * MirrorEffect to the shared one, which decides whether other objects change too.
 */
#include "presentation/material/MaterialAnimators.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

using engine::Vec3;

// ---- GlowPlane ----

void GlowPlane::Start() {
    if (!playerTransform)
        if (engine::GameObject* player = engine::GameObject::FindWithTag("Player"))
            playerTransform = player->transform();
    pos = transform()->position();
    scale = transform()->localScale();
    if (auto* r = GetComponent<engine::Renderer>()) mat = r->material();
    // Disabled until OnBecameVisible switches it on, so an unseen plane does no per-frame work.
    SetEnabled(false);
}

void GlowPlane::Update() {
    engine::Transform* player = playerTransform.Get();
    if (!player) return;
    const Vec3 p = player->position();
    // Height is ignored: only the distance across the ground counts.
    const float d = glm::length(engine::Vec2(p.x - pos.x, p.z - pos.z));
    transform()->SetLocalScale(engine::Lerp(Vec3(minGlow), scale, std::clamp(d * 0.35f, 0.0f, 1.0f)));
    // With the default limits the factor is 0.2 up to distance 2, 0.4 at 4 and 0.5 from 5 on. The
    // scale above is back to full size at about 2.9.
    if (mat) mat->SetColor("_TintColor", glowColor * std::clamp(d * 0.1f, minGlow, maxGlow));
}

void GlowPlane::OnDrawGizmos() {
    engine::Gizmos::color = engine::Color(glowColor.r, glowColor.g, glowColor.b, maxGlow * 0.25f);
    engine::Gizmos::DrawCube(transform()->position(), transform()->TransformVector(Vec3(5.0f, 0.0f, 5.0f)));
}

// ---- MirrorEffect ----

void MirrorEffect::Awake() {
    if (auto* r = GetComponent<engine::MeshRenderer>()) sharematerial = r->sharedMaterial();
}

void MirrorEffect::Update() {
    if (!(maxspeed > 0.0f)) return;
    speed += engine::Time::deltaTime();
    // The overshoot is dropped, not carried over, so the value sent never exceeds 1.
    if (speed > maxspeed) speed = 0.0f;
    if (sharematerial) sharematerial->SetFloat("_Speed", speed / maxspeed);
}

// ---- FadInOut ----

void FadInOut::Start() {
    startTime = engine::Time::time();
    auto* r = GetComponent<engine::MeshRenderer>();
    if (!r || !r->sharedMaterial()) {
        SetEnabled(false);
        return;
    }
    mat = r->material();
    mat->SetShader(shadowShader);
}

void FadInOut::Update() {
    const float e = engine::Time::time() - startTime;
    if (e > lifeCycle) {
        // Return at once, since this component goes with its object.
        engine::Object::DestroyImmediate(gameObject());
        return;
    }
    if (!mat) return;
    const engine::Color c = mat->GetColor("_Color");
    // Alpha starts from the seconds left: with lifeCycle 2 it is 1.5 after half a second, before
    // shadowColor is multiplied in.
    mat->SetColor("_Color", engine::Color(c.r, c.g, c.b, lifeCycle - e) * shadowColor);
}

// ---- PlanRotate ----

void PlanRotate::Update() {
    Vec3 axis(0.0f);
    // The enum values double as vector indices, so they must stay 0 to 2.
    axis[static_cast<int>(_axis)] = 1.0f;
    transform()->Rotate(axis, Speed * 10.0f * engine::Time::deltaTime(), engine::Space::Self);
}
