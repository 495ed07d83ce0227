#pragma once
// The settings and texture lists of an editor terrain splat-texture edit,
// kept as a project asset. The player only holds the data; the six list
// properties create their list empty on first access and keep it.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"
#include "engine/resources/Asset.h"

class FxFTerrainDataEditStorageObj : public engine::Asset {
public:
    using TextureList = std::vector<std::shared_ptr<engine::Texture2D>>;

    std::string splatFxFName;                           // Kept for the editor tool.
    std::string m_FxFSplitFormat;                       // Kept for the editor tool.
    engine::Color backGroundCol = engine::Color::green();  // Kept for the editor tool.
    bool normalCol = false;                             // Kept for the editor tool.
    std::int32_t blurTimes = 6;                         // Kept for the editor tool.
    std::int32_t texelLerp = 5;                         // Kept for the editor tool.
    std::int32_t texelLerpTimes = 2;                    // Kept for the editor tool.
    float blurRange = 0.3f;                             // Kept for the editor tool.
    std::shared_ptr<engine::Asset> _terrainData;        // The terrain data edited; none at first.
    bool isEncodedThreeLayer = false;                   // Kept for the editor tool.
    bool is512Albedo = true;                            // Kept for the editor tool.
    std::unique_ptr<TextureList> _texSetArray;          // Created on first access.
    std::unique_ptr<TextureList> _normalSetArray;       // Created on first access.
    std::unique_ptr<TextureList> _smSetArray;           // Created on first access.
    std::unique_ptr<TextureList> _texArray;             // Created on first access.
    std::unique_ptr<TextureList> _normalArray;          // Created on first access.
    std::unique_ptr<TextureList> _smArray;              // Created on first access.

    TextureList& texSetArray() { return Lazy(_texSetArray); }
    TextureList& normalSetArray() { return Lazy(_normalSetArray); }
    TextureList& smSetArray() { return Lazy(_smSetArray); }
    TextureList& texArray() { return Lazy(_texArray); }
    TextureList& normalArray() { return Lazy(_normalArray); }
    TextureList& smArray() { return Lazy(_smArray); }

private:
    static TextureList& Lazy(std::unique_ptr<TextureList>& list) {
        if (!list) list = std::make_unique<TextureList>();
        return *list;
    }
};
