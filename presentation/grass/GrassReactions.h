#pragma once
// Scene decorations that react when a character walks into their trigger
// volume: grass that sways through a shader value (GrassNoise) or an
// animator trigger (GrassPhysics), and silk threads stretched from an object
// to the hero while the hero stands inside (SilkEffect). The physics step
// delivers "OnTriggerEnter" / "OnTriggerExit" with the other collider.

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

// Jumps "_Noise" up by 0.5 on contact and lets it fall back over 4 seconds;
// a contact while it sways is ignored.
class GrassNoise : public engine::GameBehaviour {
public:
    engine::MaterialPtr oldMaterial;         // The renderer's shared material at the start.
    engine::MaterialPtr m_material;          // The renderer's own material instance.
    engine::Ref<engine::GameObject> effect;  // Spawned on a contact (none: nothing).
    float oldNoise = 0.0f;                   // The resting "_Noise".

    GrassNoise();
    void Start() override;

private:
    void OnTriggerEnter(const engine::MessageArg& other);
    engine::Task Sway(engine::MaterialPtr material);
};

// Fires the animators' "Noise" trigger on contact. Below the top quality
// (and at the top one unless important) it strips its animators and
// collider and switches itself off.
class GrassPhysics : public engine::GameBehaviour {
public:
    bool important = false;                                  // Still reacts at quality 3.
    engine::Ref<engine::Transform> effect;                   // Spawned under the object per fired animator.
    engine::Ref<engine::Transform> m_transform;              // Own object.
    std::vector<engine::Ref<engine::Animator>> m_animator;   // Animators of the object and its children.
    engine::Ref<engine::BoxCollider> m_collider;             // Its box collider.

    GrassPhysics();
    void Start() override;

private:
    void OnTriggerEnter(const engine::MessageArg& other);
};

// Threads from random points of the object's volume to the hero (a collider
// on layer 10) while the hero stays inside.
class SilkEffect : public engine::GameBehaviour {
public:
    engine::Ref<engine::Transform> m_transform;            // Own object.
    engine::Ref<engine::LineRenderer> silkObject;          // Template of one thread.
    engine::Ref<engine::Transform> m_player;               // The hero while inside.
    bool playerIn = false;                                 // The hero is inside.
    int silkCount = 5;                                     // Threads per entry.
    std::vector<engine::Ref<engine::GameObject>> silks;    // Spawned threads.
    std::vector<engine::Ref<engine::LineRenderer>> lines;  // Their line renderers.

    static constexpr int kHeroLayer = 10;
    static constexpr int kMaxSilks = 256;  // More threads than this are not spawned.

    SilkEffect();
    void Awake() override { m_transform = transform(); }
    void Update() override;

private:
    void OnTriggerEnter(const engine::MessageArg& other);
    void OnTriggerExit(const engine::MessageArg& other);
    void DestroySilks();
};

// Registers the three by name. Safe to call more than once.
void RegisterGrassTypes();
