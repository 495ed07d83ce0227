#pragma once
// One-purpose scene components: timed self-destruction, delayed
// activation, facing a target, widening to the screen's aspect, and a holder
// of panorama assets for the scripts.

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"

// Destroys its object once destoryTime has run out (on its first frame for 0).
class EffectDestory : public engine::GameBehaviour {
public:
    engine::Ref<engine::Transform> m_transform;  // Own object.
    float destoryTime = 0.0f;                    // Seconds left.

    void Start() override { m_transform = transform(); }
    void Update() override;
};

// With autoDestroy, its object is destroyed `time` seconds after it starts;
// OnCompleteDestroy (scripts, animation events) destroys it at once.
class AutoDestroy : public engine::GameBehaviour {
public:
    float time = 3.0f;        // Seconds before the destruction.
    bool autoDestroy = true;  // Destroy by itself.

    AutoDestroy();
    void Start() override;
    void OnCompleteDestroy();
};

// Hides its object and its children when it starts, and shows them again
// delayTime seconds later.
class Delay : public engine::GameBehaviour {
public:
    float delayTime = 1.0f;  // Seconds hidden.

    Delay();
    void Start() override;
    void DelayFunc();
};

// Turns its object to face the target every frame.
class lookk : public engine::GameBehaviour {
public:
    engine::Ref<engine::Transform> target;  // What to face.

    void Update() override;
};

namespace ArtScript {

// Widens its object to the screen: local scale x = width / height x 0.27.
// A screen without a height is left alone.
class AutoSetScreenSize : public engine::GameBehaviour {
public:
    void Start() override;
};

}  // namespace ArtScript

// Panorama assets that the scripts read and write; no behaviour.
class PanoramaHelper : public engine::GameBehaviour {
public:
    engine::MaterialPtr material;  // Panorama material.
    engine::TexturePtr cubemap;    // Panorama cube map.
    engine::ShaderPtr shader;      // Panorama shader.
};
