#pragma once
// A projector paints its material onto the geometry in front of it (ground
// markers, decals, blob shadows). Headless it keeps its settings only; its
// direction is its object's forward axis.

#include <cstdint>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class Projector : public Behaviour {
public:
    float nearClipPlane = 0.1f;      // Closest distance painted.
    float farClipPlane = 100.0f;     // Farthest distance painted.
    float fieldOfView = 60.0f;       // Vertical opening in degrees (perspective).
    float aspectRatio = 1.0f;        // Width over height of the painted area.
    bool orthographic = false;       // Parallel projection instead of a cone.
    float orthographicSize = 10.0f;  // Half height of the painted area (orthographic).
    std::uint32_t ignoreLayers = 0;  // Layers (bit i = layer i) never painted on.
    MaterialPtr material;            // What is painted; null paints nothing.
};

// Registers "Projector" by name. Safe to call more than once.
void RegisterProjectorType();

}  // namespace engine
