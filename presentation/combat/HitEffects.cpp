/*
 * Plays short reactions by writing material floats or moving a transform over time. The flash and
 * the sinking count time in Update, while the dissolve runs as a coroutine over materials gathered
 * on enabling. The flash removes its own component when done; the other two stay on the object.
 */
#include "presentation/combat/HitEffects.h"

#include "core/scene/TransformUtils.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

// ---- BeHitScript ----

void BeHitScript::SetBeHit(float value) {
    for (auto* r : GetComponentsInChildren<engine::SkinnedMeshRenderer>())
        if (const engine::MaterialPtr& m = r->material()) m->SetFloat("_BeHit", value);
}

void BeHitScript::Start() {
    SetBeHit(0.5f);
    HideTime = 0.2f;
}

void BeHitScript::Update() {
    HideTime -= engine::Time::deltaTime();
    if (HideTime < 0.0f) {
        SetBeHit(0.0f);
        engine::Object::Destroy(this);
        SetEnabled(false);  // nothing more until it is gone at the end of the frame
    }
}

// ---- BodyFallOff ----

void BodyFallOff::SetAll(const char* name, float value) {
    for (auto& m : materials)
        m->SetFloat(name, value);
}

void BodyFallOff::OnEnable() {
    renderers.clear();
    materials.clear();
    for (auto* r : GetComponentsInChildren<engine::Renderer>()) {
        renderers.emplace_back(r);
        if (const engine::MaterialPtr& m = r->material()) materials.push_back(m);
    }
    // Both values go back to zero before the coroutine starts, so a reused body does not show the
    // end of its last dissolve.
    SetAll("_Vertical", 0.0f);
    SetAll("_AlphaTranstion", 0.0f);
    StartCoroutine(Dissolve());
}

engine::Task BodyFallOff::Dissolve() {
    engine::Seconds wait{waitTime};
    co_await wait;
    // A zero duration skips the loop, so the division is never reached. With 0.8 seconds, t = 0.4
    // writes 0.5.
    for (float t = 0.0f; t < enterTime; t += engine::Time::deltaTime()) {
        SetAll("_Vertical", t / enterTime);
        co_await engine::NextFrame{};
    }
    for (float t = 0.0f; t < exitTime; t += engine::Time::deltaTime()) {
        SetAll("_AlphaTranstion", t / exitTime);
        co_await engine::NextFrame{};
    }
}

// ---- SinkDown ----

void SinkDown::Update() {
    const float dt = engine::Time::deltaTime();
    if (timer < Delay) {
        timer += dt;
        return;
    }
    engine::Transform* t = transform();
    // This test precedes the layer change, so a body already at or below the final height keeps
    // its layer.
    if (t->position().y <= -SinkDistance) return;
    if (!set) {
        set = true;
        Utils::TransformUtils::SetLayer(t, 0);
    }
    t->SetPosition(t->position() - engine::Vec3(0.0f, SinkSpeed * dt, 0.0f));
}
