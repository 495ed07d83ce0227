/*
 * Makes scenery react to trigger contacts, which arrive as messages registered by name in each
 * constructor. GrassNoise raises a shader value and lowers it in a coroutine, GrassPhysics fires
 * animator triggers, and SilkEffect spawns lines whose far ends follow the hero each frame. The
 * first two react to any collider, while SilkEffect checks the collider's layer.
 * RegisterGrassTypes makes the three components known by name.
 */
#include "presentation/grass/GrassReactions.h"

#include <algorithm>
#include <mutex>

#include "engine/app/Preferences.h"
#include "engine/math/Random.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace {

// The pointer form of any_cast gives null for a payload of another type instead of throwing, so
// callers need just one null check.
engine::Collider* OtherOf(const engine::MessageArg& arg) {
    const auto* other = std::any_cast<engine::Collider*>(&arg);
    return other ? *other : nullptr;
}

constexpr const char* kNoise = "_Noise";

}  // namespace

// ---- GrassNoise ----

GrassNoise::GrassNoise() {
    RegisterMessage<GrassNoise>("OnTriggerEnter", &GrassNoise::OnTriggerEnter);
}

void GrassNoise::Start() {
    auto* r = GetComponent<engine::Renderer>();
    if (r == nullptr) return;
    // The shared material is read before material() gives the renderer its own instance, because
    // Sway has to put the shared one back at the end.
    oldMaterial = r->sharedMaterial();
    m_material = r->material();
    if (m_material && m_material->HasProperty(kNoise)) oldNoise = m_material->GetFloat(kNoise);
}

void GrassNoise::OnTriggerEnter(const engine::MessageArg&) {
    auto* r = GetComponent<engine::Renderer>();
    if (r == nullptr || !isActiveAndEnabled()) return;
    // Asked for again rather than taken from m_material, since an earlier Sway may have returned
    // the renderer to the shared material.
    engine::MaterialPtr material = r->material();
    if (!material || !material->HasProperty(kNoise)) return;
    // Sway stays above oldNoise until it ends, so this test alone blocks overlapping sways; no
    // separate flag is kept.
    if (material->GetFloat(kNoise) > oldNoise) return;  // still swaying
    if (engine::GameObject* fx = effect.Get())
        gameObject()->world()->Instantiate(fx, transform()->position(), engine::Quat(1, 0, 0, 0));
    StartCoroutine(Sway(std::move(material)));
}

engine::Task GrassNoise::Sway(engine::MaterialPtr material) {
    for (float a = 4.0f; a > 0.0f; a -= engine::Time::deltaTime()) {
        // A destroyed instance has nothing left to sway (and without a wait
        // a paused clock would never end the loop).
        if (!material || material->IsDestroyed()) break;
        // a is the time left in seconds: 4 adds 0.5 and 2 adds 0.25. The small rest after the last
        // frame goes when the shared material returns.
        material->SetFloat(kNoise, oldNoise + a * 0.125f);
        co_await engine::NextFrame{};
    }
    // The patch goes back to the shared material; the next contact makes a
    // fresh instance of it.
    if (auto* r = GetComponent<engine::Renderer>()) r->SetSharedMaterial(oldMaterial);
}

// ---- GrassPhysics ----

GrassPhysics::GrassPhysics() {
    RegisterMessage<GrassPhysics>("OnTriggerEnter", &GrassPhysics::OnTriggerEnter);
}

void GrassPhysics::Start() {
    m_transform = transform();
    m_animator.clear();
    for (auto* a : GetComponentsInChildren<engine::Animator>())
        m_animator.emplace_back(a);
    m_collider = GetComponent<engine::BoxCollider>();
    const int quality = engine::Preferences::GetInt("Quality", 1);
    // Qualities 1 and 2 strip the grass, and 3 does so unless it is important; other values keep
    // it. A missing preference reads as 1, so it strips too.
    if (quality == 1 || quality == 2 || (quality == 3 && !important)) {
        for (auto& a : m_animator)
            if (a) engine::Object::Destroy(a.Get());
        if (m_collider) engine::Object::Destroy(m_collider.Get());
        SetEnabled(false);
    }
}

void GrassPhysics::OnTriggerEnter(const engine::MessageArg&) {
    for (auto& ref : m_animator) {
        engine::Animator* a = ref.Get();
        // An animator already in GrassAnimation is passed over, so it neither fires again nor
        // spawns another effect. Each one that does fire spawns its own.
        if (a == nullptr || a->gameObject()->IsPendingDestroy() || a->currentState() == "GrassAnimation") continue;
        a->SetTrigger("Noise");
        engine::Transform* fx = effect.Get();
        engine::Transform* self = m_transform.Get();
        if (fx && self) {
            engine::GameObject* spawned =
                self->gameObject()->world()->Instantiate(fx->gameObject(), self->position(), fx->rotation());
            spawned->transform()->SetParent(self, true);
        }
    }
}

// ---- SilkEffect ----

SilkEffect::SilkEffect() {
    RegisterMessage<SilkEffect>("OnTriggerEnter", &SilkEffect::OnTriggerEnter);
    RegisterMessage<SilkEffect>("OnTriggerExit", &SilkEffect::OnTriggerExit);
}

void SilkEffect::OnTriggerEnter(const engine::MessageArg& arg) {
    engine::Collider* other = OtherOf(arg);
    if (other == nullptr || other->gameObject()->layer() != kHeroLayer) return;
    // A second entry (another hero collider) replaces the threads rather
    // than leaving the first ones behind.
    DestroySilks();
    playerIn = true;
    m_player = other->transform();
    engine::Transform* self = transform();
    const engine::Vec3 s = self->localScale();
    const engine::Vec3 p = self->position();
    // Picks a point on the object's y-z plane, using the local scale as the size: a y scale of 4
    // gives offsets from -2 to 2. x stays at the object's position, and its rotation is not
    // applied.
    auto spot = [&] {
        const float y = engine::Random::Range(-s.y / 2.0f, s.y / 2.0f);
        const float z = engine::Random::Range(-s.z / 2.0f, s.z / 2.0f);
        return p + engine::Vec3(0.0f, y, z);
    };
    engine::LineRenderer* line = silkObject.Get();
    // A negative silkCount gives no threads, and a missing template ends the loop before the first
    // one.
    const int count = std::clamp(silkCount, 0, kMaxSilks);
    for (int k = 0; k < count && line != nullptr; ++k) {
        engine::GameObject* silk =
            gameObject()->world()->Instantiate(line->gameObject(), spot(), engine::Quat(1, 0, 0, 0));
        silks.emplace_back(silk);
        lines.emplace_back(silk->GetComponent<engine::LineRenderer>());
    }
    for (auto& l : lines)
        if (l) l->SetPosition(0, spot());
}

// Moves only point 1 of each line; point 0 stays where the entry put it.
void SilkEffect::Update() {
    engine::Transform* hero = m_player.Get();
    if (!playerIn || lines.empty() || hero == nullptr) return;
    for (auto& l : lines)
        if (l) l->SetPosition(1, hero->position());
}

void SilkEffect::OnTriggerExit(const engine::MessageArg& arg) {
    engine::Collider* other = OtherOf(arg);
    if (other == nullptr || other->gameObject()->layer() != kHeroLayer) return;
    playerIn = false;
    m_player = nullptr;
    DestroySilks();
}

// Both lists are cleared together because they describe the same threads; a leftover entry in
// lines would still be visited by Update.
void SilkEffect::DestroySilks() {
    for (auto& s : silks)
        if (s) engine::Object::Destroy(s.Get());
    silks.clear();
    lines.clear();
}

void RegisterGrassTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::ComponentTypes::Register<GrassNoise>("GrassNoise");
        engine::ComponentTypes::Register<GrassPhysics>("GrassPhysics");
        engine::ComponentTypes::Register<SilkEffect>("SilkEffect");
    });
}
