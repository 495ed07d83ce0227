#pragma once
// Scene-wide render state that scene code sets and tests read back: the fog
// and ambient light of the loaded scene, the quality setting's per-pixel
// light count and the culling inversion used while drawing mirrored views.
// Main thread only.

#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace engine {

// How fog thickens with distance.
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings {
public:
    static inline bool fog = false;                        // Fog drawn at all.
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};  // Colour objects fade to.
    static inline FogMode fogMode = FogMode::Linear;       // Thickening law.
    static inline float fogStartDistance = 0.0f;           // Linear fog begins here.
    static inline float fogEndDistance = 300.0f;           // Linear fog is full here.
    static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};  // Light everywhere.
    static inline MaterialPtr skybox;                      // Sky drawn behind everything.

    // Back to the values above (tests, scene restarts).
    static void Reset() {
        fog = false;
        fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
        fogMode = FogMode::Linear;
        fogStartDistance = 0.0f;
        fogEndDistance = 300.0f;
        ambientLight = Color(0.2f, 0.2f, 0.2f, 1.0f);
        skybox.reset();
    }
};

class QualitySettings {
public:
    static inline int pixelLightCount = 4;  // Lights drawn per pixel; the rest per vertex.
};

class GL {
public:
    // Front and back faces swap while set (a mirrored view turns windings).
    static inline bool invertCulling = false;
};

}  // namespace engine
