#pragma once
// Short combat reactions on a character's materials and position: the hit
// flash, the dissolve of a dead body and the sinking corpse.

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/GameBehaviour.h"

// The flash of a character that is hit: "_BeHit" 0.5 on the skinned meshes
// when it starts, 0 again once HideTime has run out; then it removes itself.
// A value written to HideTime after the start lengthens or shortens it.
class BeHitScript : public engine::GameBehaviour {
public:
    float HideTime = 0.0f;  // Seconds left of the flash.

    void Start() override;
    void Update() override;

private:
    void SetBeHit(float value);
};

// The dissolve of a dead body, replayed each time its object is enabled:
// after waitTime, "_Vertical" rises towards 1 over enterTime, then
// "_AlphaTranstion" over exitTime (the last frame's value stays below 1).
class BodyFallOff : public engine::GameBehaviour {
public:
    std::vector<engine::Ref<engine::Renderer>> renderers;  // Renderers of the object and its active children.
    std::vector<engine::MaterialPtr> materials;            // Their material instances, same order.
    float waitTime = 0.5f;                                 // Seconds before the dissolve.
    float enterTime = 0.8f;                                // Seconds of the vertical dissolve.
    float exitTime = 0.2f;                                 // Seconds of the fade.

    void OnEnable() override;

private:
    engine::Task Dissolve();
    void SetAll(const char* name, float value);
};

// A corpse that sinks after a delay down to the absolute height
// -SinkDistance (not relative to where it started), put on layer 0 (with its
// descendants) the first time it moves.
class SinkDown : public engine::GameBehaviour {
public:
    float Delay = 0.0f;         // Seconds before sinking.
    float SinkDistance = 3.0f;  // Sinks down to the height -SinkDistance.
    float SinkSpeed = 1.0f;     // Units per second.
    float timer = 0.0f;         // Time waited so far.
    bool set = false;           // The layer has been changed.

    void Update() override;
};
