#pragma once
// Small components that feed atmosphere materials: snow that travels with
// the camera, building materials that fade around the hero, a fixed tiling
// table, a light position, and a flickering lightning line.

#include <vector>

#include "engine/lua/Delegate.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

// Moves its first child under the main camera when it starts; the child goes
// with the component when it is destroyed.
class CameraSnow : public engine::GameBehaviour {
public:
    engine::Ref<engine::GameObject> snowobj;  // The snow effect (first child at start).

    void Start() override;
    void OnDestroy() override;
};

// Tells the listed building materials where the hero stands on screen, so
// they can fade around the hero. Scripts supply the hero through _GetTransform.
class DepthZ : public engine::GameBehaviour {
public:
    using GetTransform = engine::lua::Delegate<struct DepthZGetTransformTag, engine::Transform*()>;

    engine::Ref<engine::Transform> Hero;           // The hero, as last answered.
    std::vector<engine::MaterialPtr> JianZhu;      // Building materials; missing entries skipped.
    engine::TexturePtr _NoiseTex;                  // "_NoiseTex" of every building material.
    engine::TexturePtr _NoiseTexScreen;            // "_NoiseTexScreen" of every building material.
    float X = 0, Y = 0, Z = 0;                     // The hero's last screen position (pixels, depth).
    GetTransform _GetTransform;                    // Answers the hero's transform.
    float ZSwitch = 0;                             // "_ZSwitch" of every building material.

    void Start() override;
    void Update() override;
};

// Sets a material's fixed tiling table each frame while isToSet is on.
class SetGlobleArray : public engine::GameBehaviour {
public:
    engine::MaterialPtr matToSet;  // The terrain material.
    bool isToSet = false;          // Write the table.

    static const std::vector<float>& TillingArray();
    void Update() override;
};

// Gives its renderer's material the position of the object tagged "lightt".
class LightDir : public engine::GameBehaviour {
public:
    engine::Ref<engine::GameObject> lightPosition;  // Carried for the scene.
    engine::Vec3 lightPos{0.0f};                    // The light's last position.

    void LateUpdate() override;
};

// A line of evenly spaced points from start to End, rebuilt each frame, with
// its material's texture flickering through `textures`.
class CreatLightning : public engine::GameBehaviour {
public:
    engine::Ref<engine::GameObject> start;         // First end; carries the line renderer drawn.
    engine::Ref<engine::GameObject> End;           // Last end.
    float StartWidth = 2;                          // Line width at start.
    float EndWidth = 2;                            // Line width at End.
    float distance = 0;                            // From start to End.
    float xDistance = 0, yDistance = 0, zDistance = 0;  // End minus start, per axis.
    std::vector<engine::Vec3> postion;             // The line's points.
    engine::MaterialPtr mLight;                    // Gets the flickering main texture.
    std::vector<engine::TexturePtr> textures;      // Flicker frames.
    float changeInterval = 0.06f;                  // Seconds per flicker frame.

    void Start() override;
    void Update() override;
};
