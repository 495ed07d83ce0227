#pragma once
// Lightmaps for scene parts baked apart and loaded into one scene: a registry
// of loaded parts that hands each its first slot in the shared lightmap
// table, renderer set-up from stored indices, and the merge of an
// instantiated template's own lightmaps into the scene's table.

#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"

class LightmapUpdate : public engine::GameBehaviour {
public:
    static inline std::vector<LightmapUpdate*> s_LightmapUpdates;  // Live parts, in creation order.

    int m_LightmapCount = 0;                       // Lightmaps the part brings (set when authored).
    engine::Ref<engine::Transform> m_TerrainRoot;  // The part's "Terrain" object.
    int m_startIndex = 0;                          // The part's first slot.
    std::vector<engine::Ref<engine::MeshRenderer>> tmpRenders;  // Carried; not used.

    void Awake() override;
    void OnDestroy() override;

    // Authoring: the part brings as many lightmaps as the table now holds.
    void UpdateLightingData();
    void UpdatelightmapRendererData(int startIndex);

    // Walks the live parts in order, giving each the slot after the
    // previous part's lightmaps.
    static void AssignSlots();

private:
    void FindTerrainRoot();
};

// Gives its mesh renderer a stored lightmap slot when created.
class TerrainLightMapIniter : public engine::GameBehaviour {
public:
    static inline bool isLightmap = true;  // Set by LightMap; read by nothing.
    int startIndex = 0;                    // Handed out by LightmapUpdate; not applied.
    int lightmapIndex = 0;                 // Slot given to the renderer.
    engine::Vec4 lightmapScaleAndOffset{1, 1, 0, 0};  // Area given to the renderer.

    static void LightMap(bool value) { isLightmap = value; }
    void Awake() override;
};

// Gives its mesh renderer a stored lightmap slot when it starts.
class MeshLightMapIniter : public engine::GameBehaviour {
public:
    int lightmapIndex = 0;                            // Slot given to the renderer.
    engine::Vec4 lightmapScaleAndOffset{1, 1, 0, 0};  // Area given to the renderer.
    std::vector<engine::Vec2> uv2;                    // Carried; not used.

    void Start() override;
};

// A template's baked lightmaps, merged into the scene's table when an
// instance is created.
class PrefabLightmapData : public engine::GameBehaviour {
public:
    struct RendererInfo {
        engine::Ref<engine::Renderer> renderer;   // The renderer lit.
        int lightmapIndex = 0;                    // Index among the template's own lightmaps.
        engine::Vec4 lightmapOffsetScale{1, 1, 0, 0};  // Its area in that lightmap.
    };

    std::vector<RendererInfo> m_RendererInfo;              // One record per renderer.
    std::vector<engine::Texture2DPtr> m_Lightmaps;         // Colour lightmaps of the template.
    std::vector<engine::Texture2DPtr> m_Shadowmasks;       // Shadow masks, by the same index.
    std::vector<engine::Texture2DPtr> m_lightDirMaps;      // Direction maps, by the same index.

    void Awake() override;

    void RemapAfterClone(const engine::CloneMap& map) override;
};
