#pragma once
// The scene's lightmap table: a list of entries that scene code reads and
// replaces whole. Renderers point into it by index (Renderer::lightmapIndex).

#include <vector>

#include "engine/render/Texture.h"

namespace engine {

struct LightmapData {
    Texture2DPtr lightmapColor;  // Baked light colour.
    Texture2DPtr lightmapDir;    // Dominant light direction (optional).
    Texture2DPtr shadowMask;     // Baked shadow mask (optional).
};

class LightmapSettings {
public:
    // The table of the loaded scenes; empty when the scene has no lightmaps.
    static std::vector<LightmapData>& lightmaps() { return lightmaps_; }
    static void SetLightmaps(std::vector<LightmapData> table) { lightmaps_ = std::move(table); }

private:
    static inline std::vector<LightmapData> lightmaps_;  // Current table.
};

}  // namespace engine
