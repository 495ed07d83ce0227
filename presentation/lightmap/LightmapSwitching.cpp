/*
 * Keeps lightmap slots consistent while scene parts and template instances come and go. Parts
 * register themselves, and each arrival or removal renumbers all of them in creation order,
 * passing the numbers on to the terrain pieces. Separately, small components copy a stored slot
 * and area to their renderer, and an instantiated template finds or appends its lightmaps in the
 * scene's table and points its renderers at the slots found.
 */
#include "presentation/lightmap/LightmapSwitching.h"

#include <algorithm>

#include "engine/render/Lightmap.h"
#include "engine/scene/GameObject.h"

void LightmapUpdate::Awake() {
    s_LightmapUpdates.push_back(this);
    AssignSlots();
}

void LightmapUpdate::OnDestroy() {
    // The part must leave the list before renumbering, so that later parts close the gap: counts
    // 2, 3 and 1 start at 0, 2 and 5, and without the first the others start at 0 and 3.
    std::erase(s_LightmapUpdates, this);
    AssignSlots();
}

void LightmapUpdate::AssignSlots() {
    int s = 0;
    // A part's set-up could destroy another part; walk a copy.
    const std::vector<LightmapUpdate*> parts = s_LightmapUpdates;
    for (LightmapUpdate* part : parts) {
        part->UpdatelightmapRendererData(s);
        s += part->m_LightmapCount;
    }
}

void LightmapUpdate::FindTerrainRoot() {
    engine::Transform* parent = transform()->parent();
    // Terrain is looked for beside this object, under the shared parent; an object without a
    // parent has none.
    m_TerrainRoot = parent ? parent->Find("Terrain") : nullptr;
}

void LightmapUpdate::UpdateLightingData() {
    // The whole table is counted, so the number is right only while the part's own lightmaps are
    // the ones loaded.
    m_LightmapCount = static_cast<int>(engine::LightmapSettings::lightmaps().size());
    FindTerrainRoot();
}

void LightmapUpdate::UpdatelightmapRendererData(int startIndex) {
    m_startIndex = startIndex;
    // A terrain not found earlier is looked for again at each renumbering.
    if (!m_TerrainRoot) FindTerrainRoot();
    if (!m_TerrainRoot) return;
    for (TerrainLightMapIniter* initer : m_TerrainRoot->GetComponentsInChildren<TerrainLightMapIniter>(true))
        initer->startIndex = startIndex;
}

namespace {

void ApplySlot(engine::Component& c, int index, const engine::Vec4& scaleOffset) {
    if (auto* r = c.GetComponent<engine::MeshRenderer>()) {
        r->SetLightmapIndex(index);
        r->SetLightmapScaleOffset(scaleOffset);
    }
}

}  // namespace

void TerrainLightMapIniter::Awake() {
    ApplySlot(*this, lightmapIndex, lightmapScaleAndOffset);
}

void MeshLightMapIniter::Start() {
    ApplySlot(*this, lightmapIndex, lightmapScaleAndOffset);
}

void PrefabLightmapData::Awake() {
    // Without records no renderer would use the lightmaps, so the table is left alone.
    if (m_RendererInfo.empty()) return;
    std::vector<engine::LightmapData> table = engine::LightmapSettings::lightmaps();
    // Each of the template's lightmaps gets the scene slot already holding
    // its texture, or a slot appended for it, so every record keeps pointing
    // at its own lightmap however many instances come in.
    std::vector<int> slots;
    bool appended = false;
    for (std::size_t k = 0; k < m_Lightmaps.size(); ++k) {
        const engine::Texture2DPtr& tex = m_Lightmaps[k];
        int slot = -1;
        // An empty texture matches nothing and gets a slot of its own. The search includes slots
        // appended in this loop, so a texture listed twice shares one. With X and Y in the table,
        // a template holding Y and Z gets slots 1 and 2.
        for (std::size_t i = 0; tex && i < table.size(); ++i) {
            if (table[i].lightmapColor == tex) {
                slot = static_cast<int>(i);
                break;
            }
        }
        if (slot < 0) {
            engine::LightmapData entry;
            entry.lightmapColor = tex;
            if (k < m_Shadowmasks.size()) entry.shadowMask = m_Shadowmasks[k];
            if (k < m_lightDirMaps.size()) entry.lightmapDir = m_lightDirMaps[k];
            slot = static_cast<int>(table.size());
            table.push_back(std::move(entry));
            appended = true;
        }
        slots.push_back(slot);
    }
    for (const RendererInfo& info : m_RendererInfo) {
        if (!info.renderer) continue;
        // An index beyond the template's lightmaps has no slot: unlit rather
        // than lit by some other part's lightmap.
        const bool known = info.lightmapIndex >= 0 && info.lightmapIndex < static_cast<int>(slots.size());
        info.renderer->SetLightmapIndex(known ? slots[info.lightmapIndex] : -1);
        info.renderer->SetLightmapScaleOffset(info.lightmapOffsetScale);
    }
    // A further instance finds its textures already in the table and skips this write.
    if (appended) engine::LightmapSettings::SetLightmaps(std::move(table));
}

// The records must name the clone's own renderers, or Awake would set up those of the template.
void PrefabLightmapData::RemapAfterClone(const engine::CloneMap& map) {
    for (RendererInfo& info : m_RendererInfo)
        info.renderer = map.Remap(info.renderer);
}
