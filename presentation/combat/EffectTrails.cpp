/*
 * Runs three independent per-frame effects. The afterimage trail clones its mesh object on a timer
 * and keeps references to the clones, so that disabling can remove them. The particle track turns
 * each child towards the end point and moves it along its own forward axis, with sideways drift
 * from random seeds. The pin records a placement once and writes it back in each Update.
 */
#include "presentation/combat/EffectTrails.h"

#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "presentation/material/MaterialAnimators.h"

using engine::Vec3;

// ---- CanYing ----

void CanYing::FindMesh() {
    m_parent = transform();
    if (shadowShader) meshFilters = GetComponent<engine::MeshFilter>();
}

void CanYing::Start() {
    FindMesh();
}

void CanYing::OnEnable() {
    FindMesh();
    objs.clear();
    timer = 0.0f;
}

void CanYing::Update() {
    const float dt = engine::Time::deltaTime();
    timer += dt;
    // The window test comes before the interval count, so time outside the window adds nothing
    // towards the next afterimage.
    if (timer < startTime || timer >= endTime) return;
    lastCombinedTime += dt;
    if (lastCombinedTime > interval) {
        lastCombinedTime = 0.0f;
        MakeAfterimage();
    }
}

void CanYing::MakeAfterimage() {
    engine::MeshFilter* holder = meshFilters.Get();
    if (!shadowShader || !holder) return;
    engine::GameObject* copy = gameObject()->world()->Instantiate(holder->gameObject());
    if (!copy) return;
    // The clone carries this component too; left in place, it would make afterimages of its own.
    if (auto* own = copy->GetComponent<CanYing>()) copy->RemoveComponent(own);
    copy->SetHideFlags(engine::kHideInHierarchy | engine::kDontSave);
    copy->transform()->SetPositionAndRotation(holder->transform()->position(), holder->transform()->rotation());
    auto* fade = copy->AddComponent<FadInOut>();
    fade->lifeCycle = lifeTime;
    fade->shadowShader = shadowShader;
    fade->shadowColor = colorValue;
    objs.emplace_back(copy);
}

void CanYing::OnDisable() {
    // The list is taken over before anything is destroyed, so objs is already empty during the
    // destruction. Afterimages that are already gone are skipped.
    std::vector<engine::Ref<engine::GameObject>> made = std::move(objs);
    objs.clear();
    for (auto& o : made)
        if (engine::GameObject* go = o.Get()) engine::Object::DestroyImmediate(go);
}

// ---- TrackEffect ----

void TrackEffect::Seed(std::size_t i) {
    // The sideways seed may be negative, so particles drift to both sides; the upward one is never
    // below zero for a positive timer.
    RamSeedX[i] = engine::Random::Range(-timer, timer);
    RamSeedY[i] = engine::Random::Range(0.0f, timer);
}

void TrackEffect::Start() {
    m_transform = transform();
    if (transform()->childCount() > 0) {
        m_particles.clear();
        for (engine::Transform* child : transform()->children())
            m_particles.emplace_back(child);
        RamSeedX.assign(m_particles.size(), 0.0f);
        RamSeedY.assign(m_particles.size(), 0.0f);
    }
    m_timer = timer;
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        if (engine::Transform* p = m_particles[i].Get()) p->LookAt(endPos);
        Seed(i);
    }
    distance = glm::length(startPos - endPos);
}

void TrackEffect::Update() {
    if (m_particles.empty() || timer == 0.0f) return;
    const float dt = engine::Time::deltaTime();
    m_timer -= dt;
    // A distance of 10 with a timer of 2 and dt of 0.1 gives a forward step of 0.5.
    const float step = distance / timer * dt;
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        engine::Transform* p = m_particles[i].Get();
        if (!p || glm::length(p->position() - endPos) <= 0.1f) continue;
        // The translation below is in the particle's own space, so it must face the end point
        // first for z to lead there; sideways drift would otherwise carry it off course.
        p->LookAt(endPos);
        // The curve is read from 1 at the start towards 0 at the end of the flight.
        const float s = spreadCurve.Evaluate(m_timer / timer);
        const float mul = static_cast<float>(scaleMul);
        p->Translate(Vec3(step * s * RamSeedX[i] * mul, step * s * RamSeedY[i] * mul, step), engine::Space::Self);
    }
}

void TrackEffect::OnDisable() {
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        if (engine::Transform* p = m_particles[i].Get()) {
            p->SetPosition(startPos);
            p->LookAt(endPos);
        }
        // Fresh seeds give the next flight a different spread.
        Seed(i);
    }
    m_timer = timer;
    distance = glm::length(startPos - endPos);
    engine::Log::Info("kaishi");
}

// ---- LockPosAll ----

void LockPosAll::Awake() {
    initPos = transform()->position();
    initEuler = transform()->localEulerAngles();
    initScale = transform()->localScale();
}

// The position is held in world space but rotation and scale are local, so a moving parent does
// not carry the object along, while a turning or scaled parent still affects it.
void LockPosAll::Update() {
    transform()->SetPosition(initPos);
    transform()->SetLocalEulerAngles(initEuler);
    transform()->SetLocalScale(initScale);
}
