#pragma once
// Components that set a material value or turn their object from the clock
// every frame: the glowing ground plane, the looping mirror sweep, the
// fading afterimage blob and the spinning plane. Each resolves its material
// once and then needs no calls.

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"
#include "engine/gizmo/Gizmos.h"

// A ground plane that shrinks and dims as the player comes near. Enabled
// only while its renderer is seen by a camera.
class GlowPlane : public engine::GameBehaviour, public engine::GizmoDrawer {
public:
    engine::Ref<engine::Transform> playerTransform;  // The player (the object tagged "Player" unless set).
    engine::Vec3 pos{0.0f};                          // Position at the start.
    engine::Vec3 scale{1.0f};                        // Local scale at the start.
    float minGlow = 0.2f;                            // Scale and glow right on top of the player.
    float maxGlow = 0.5f;                            // Strongest glow.
    engine::Color glowColor = engine::Color::white();  // Tint at full glow.
    engine::MaterialPtr mat;                         // The renderer's own material instance.

    void Start() override;
    void Update() override;
    void OnBecameVisible() override { SetEnabled(true); }
    void OnBecameInvisible() override { SetEnabled(false); }
    // The editor's outline: a 5 x 0 x 5 box in glowColor at a quarter of maxGlow.
    void OnDrawGizmos() override;
};

// A saw-tooth "_Speed" from 0 to 1 every maxspeed seconds on the shared
// material of the mesh renderer. A maxspeed of 0 or less has no saw-tooth
// (it would divide by zero) and sends nothing.
class MirrorEffect : public engine::GameBehaviour {
public:
    engine::MaterialPtr sharematerial;  // The mesh renderer's shared material.
    float speed = 0.0f;                 // Seconds into the current sweep.
    float maxspeed = 2.0f;              // Seconds per sweep.

    void Awake() override;
    void OnEnable() override { speed = 0.0f; }
    void Update() override;
};

// The fading blob an afterimage leaves: its material switched to the shadow
// shader, "_Color" fading with the remaining life, destroyed after lifeCycle.
class FadInOut : public engine::GameBehaviour {
public:
    float lifeCycle = 2.0f;                             // Seconds it lives.
    engine::ShaderPtr shadowShader;                     // Shader of the blob.
    engine::Color shadowColor = engine::Color::white();  // Tint multiplied in every frame.
    float startTime = 0.0f;                             // Game time at its start.
    engine::MaterialPtr mat;                            // The mesh renderer's own material instance.

    void Start() override;
    void Update() override;
};

// Turns its object about its own x, y or z axis at Speed x 10 degrees a second.
class PlanRotate : public engine::GameBehaviour {
public:
    enum class Axis { x = 0, y = 1, z = 2 };
    Axis _axis = Axis::x;              // Axis to turn about.
    float Speed = 10.0f;               // Tenths of the degrees per second.
    bool DirectionOfRotation = false;  // Kept for the scenes; read by nothing.

    void Update() override;
};
