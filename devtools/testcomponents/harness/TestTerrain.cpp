/*
 * Walks the terrain's layers once at start and logs one formatted line for each that has a diffuse
 * texture.
 */
#include "devtools/testcomponents/harness/TestTerrain.h"

#include "engine/log/Log.h"

std::string TestTerrain::LayerLine(const engine::Texture2D& t) {
    return "width = " + std::to_string(t.width()) + ", height = " + std::to_string(t.height()) +
           ", format = " + engine::TextureFormatName(t.format) + ", name = " + t.name() +
           ", level = " + std::to_string(t.anisoLevel) + ", mode = " + engine::FilterModeName(t.filterMode);
}

void TestTerrain::Start() {
    // A missing terrain or missing terrain data logs nothing; empty layer slots are skipped in the
    // loop.
    if (!terrain || !terrain->terrainData) return;
    for (const auto& layer : terrain->terrainData->terrainLayers)
        if (layer && layer->diffuseTexture) engine::Log::Info(LayerLine(*layer->diffuseTexture));
}
