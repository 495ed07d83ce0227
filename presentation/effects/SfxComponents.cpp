/*
 * Delays an effect's showing, runs a sped-up copy of a particle template, and gives a renderer a
 * wireframe material. The three components share no state.
 */
#include "presentation/effects/SfxComponents.h"

#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/World.h"

// ---- SfxDelay ----

SfxDelay::SfxDelay() {
    RegisterMessage("DelayFunc", &SfxDelay::DelayFunc);
}

// ready tells the two enables apart: it is cleared before hiding, and DelayFunc sets it only after
// showing the object, so that second enable starts no new delay.
void SfxDelay::OnEnable() {
    if (!ready) return;
    ready = false;
    Invoke("DelayFunc", delayTime);
    gameObject()->SetActive(false);
}

void SfxDelay::DelayFunc() {
    gameObject()->SetActive(true);
    ready = true;
}

// ---- SfxWrapper ----

void SfxWrapper::Awake() {
    engine::GameObject* source = particleSource.Get();
    if (!source) return;
    engine::GameObject* copy = gameObject()->world()->Instantiate(source);
    if (!copy) return;
    copy->SetHideFlags(engine::kHideInHierarchy | engine::kDontSave);
    copy->transform()->SetParent(transform(), true);
    particleInstance = copy;
    psArray.clear();
    for (auto* ps : copy->GetComponentsInChildren<engine::ParticleSystem>()) {
        // Multiplying keeps the systems' relative speeds: 2 with a factor of 1.5 becomes 3. A
        // later change of speedFactor has no effect here.
        ps->simulationSpeed *= speedFactor;
        psArray.emplace_back(ps);
    }
    particleSysCount = static_cast<int>(psArray.size());
}

void SfxWrapper::OnDestroy() {
    if (engine::GameObject* copy = particleInstance.Get()) engine::Object::Destroy(copy);
}

// ---- ShowLineOnly ----

void ShowLineOnly::Start() {
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Quenta/WireFrame"));
    material->SetColor("_LineColor", engine::Color::red());
    if (auto* r = GetComponent<engine::Renderer>()) r->SetMaterial(std::move(material));
}
