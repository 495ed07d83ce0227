#pragma once
// Textures as named assets, and the scene's lightmap table: a list of
// entries that scene code reads and replaces whole. Renderers point into it
// by index (Renderer::lightmapIndex).

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Texture2D : public Object {
public:
    explicit Texture2D(std::string name = {}, int width = 0, int height = 0)
        : Object(std::move(name)), width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;   // Pixels.
    int height_;  // Pixels.
};

using Texture2DPtr = std::shared_ptr<Texture2D>;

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
