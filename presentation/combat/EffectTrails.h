#pragma once
// Effect objects that move on their own once shown: the afterimage trail
// behind a fast model, particles that fly along a track to a target, and a
// pin that holds an object in place.

#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"

// Leaves a fading copy of its mesh every `interval` seconds while the time
// since enabling lies in [startTime, endTime). Disabling removes every
// afterimage at once.
class CanYing : public engine::GameBehaviour {
public:
    float interval = 0.2f;                           // Seconds between afterimages.
    float lifeTime = 1.0f;                           // Life of each afterimage.
    float startTime = 0.0f;                          // Trail window start, seconds from enabling.
    float endTime = 0.0f;                            // Trail window end.
    engine::ShaderPtr shadowShader;                  // Shader of the afterimages.
    engine::Color colorValue = engine::Color::white();  // Their tint.
    float timer = 0.0f;                              // Seconds since enabling.
    engine::Ref<engine::Transform> m_parent;         // Own object.
    float lastCombinedTime = 0.0f;                   // Seconds since the last afterimage.
    engine::Ref<engine::MeshFilter> meshFilters;     // The object's mesh holder.
    std::vector<engine::Ref<engine::GameObject>> objs;  // Afterimages made.

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void FindMesh();
    void MakeAfterimage();
};

// Flies its child particles from startPos to endPos in `timer` seconds,
// each spread sideways by its own random seeds and a spread curve over the
// remaining time; a particle within 0.1 of the end stops. Disabling puts
// them back for reuse. A timer of 0 moves nothing (the step would divide by
// it).
class TrackEffect : public engine::GameBehaviour {
public:
    engine::Ref<engine::Transform> m_transform;             // Own object.
    std::vector<engine::Ref<engine::Transform>> m_particles;  // The object's children.
    engine::Vec3 startPos{0.0f};                            // Where the particles start (world).
    engine::Vec3 endPos{1.0f};                              // Where they fly to (world).
    float timer = 1.0f;                                     // Flight time, seconds.
    std::vector<float> RamSeedX;                            // Sideways spread per particle.
    std::vector<float> RamSeedY;                            // Upward spread per particle.
    engine::AnimationCurve spreadCurve;                     // Spread over the remaining-time fraction.
    float m_timer = 0.0f;                                   // Time left.
    float distance = 0.0f;                                  // |endPos - startPos|.
    int scaleMul = 1;                                       // Spread factor.

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Seed(std::size_t i);
};

// Holds its object at the world position, local Euler angles and local
// scale it had when created.
class LockPosAll : public engine::GameBehaviour {
public:
    engine::Vec3 initPos{0.0f};    // World position.
    engine::Vec3 initEuler{0.0f};  // Local Euler angles.
    engine::Vec3 initScale{1.0f};  // Local scale.

    void Awake() override;
    void Update() override;
};
