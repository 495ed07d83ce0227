#pragma once
// Components that move a texture over its material every frame: the
// flip-book sheet of an interface image, the scrolling texture and the
// rate-scrolled shared material.

#include <string>

#include "engine/math/Math.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameBehaviour.h"

// Shows a sheet of tilesX x tilesY frames on the raw image's material, left
// to right and top row first. Without `loop` the sheet freezes on the frame
// it showed at game time `time`. A sheet of no tiles shows nothing.
class AnimatedTextureUV : public engine::GameBehaviour {
public:
    int uvAnimationTileX = 24;     // Frames per row.
    int uvAnimationTileY = 1;      // Rows.
    float framesPerSecond = 10.0f;  // Frame rate.
    bool loop = false;             // Keep running; otherwise freeze after `time`.
    float time = 1.0f;             // Game time after which the sheet freezes.
    float times = 0.0f;            // The clock value shown last.
    engine::MaterialPtr material;  // The raw image's material.

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

// Scrolls the main texture by (t x m_SpeedU, t x m_SpeedV), t the game clock.
class UVmove_tile : public engine::GameBehaviour {
public:
    engine::MaterialPtr _Material;  // Set material; none: the renderer's own instance.
    float m_SpeedU = 0.0f;          // Offset per second along u.
    float m_SpeedV = 0.0f;          // Offset per second along v.
    bool Tile = true;               // Repeat the texture; otherwise clamp.

    void Update() override;
};

// Scrolls a texture of the renderer's shared material (so every object
// sharing it scrolls together) by a rate, wrapped into 0..1.
class uvAnimation : public engine::GameBehaviour {
public:
    int materialIndex = 0;                     // Slot of the shared material.
    std::string textureName = "_MainTex";      // Texture that scrolls.
    engine::Vec2 uvAnimationRate{1.0f, 0.0f};  // Offset per second.
    engine::Vec2 uvOffset{0.0f, 0.0f};         // Current offset.
    engine::Ref<engine::Renderer> r;           // The renderer.
    engine::MaterialPtr m_IndexMaterial;       // Its shared material at materialIndex.

    void Start() override;
    void Update() override;
};
