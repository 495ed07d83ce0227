#pragma once
// Renderers: what draws an object. Headless, they only keep the state the
// game sets: the enabled flag, materials and the lightmap slot. A trail
// renderer also counts how often it was cleared.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderer : public Behaviour {
public:
    Renderer() = default;
    // A copy shares the original's materials; its own instance is made anew
    // on first access.
    Renderer(const Renderer& other);

    // Materials as assigned, shared with whoever else uses them.
    const MaterialPtr& sharedMaterial() const;  // the first one, or null
    void SetSharedMaterial(MaterialPtr material);
    const std::vector<MaterialPtr>& sharedMaterials() const { return shared_; }
    void SetSharedMaterials(std::vector<MaterialPtr> materials);

    // The renderer's own copy of the first material: made and installed on
    // first access (so later reads of the shared material see it), the same
    // copy afterwards. Null without any material.
    const MaterialPtr& material();
    void SetMaterial(MaterialPtr material);

    // Index into the lightmap table; -1 when the renderer uses none.
    int lightmapIndex() const { return lightmapIndex_; }
    void SetLightmapIndex(int index) { lightmapIndex_ = index; }
    // Scale (xy) and offset (zw) of the renderer's area in its lightmap.
    const Vec4& lightmapScaleOffset() const { return lightmapScaleOffset_; }
    void SetLightmapScaleOffset(const Vec4& v) { lightmapScaleOffset_ = v; }

    bool isVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    // Drawing order among renderers and canvases: the sorting layer, then
    // the order within it.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    int sortingLayerID() const { return sortingLayerID_; }
    void SetSortingLayerID(int id) { sortingLayerID_ = id; }
    std::string sortingLayerName() const;
    // An unknown name selects "Default".
    void SetSortingLayerName(std::string_view name);

private:
    std::vector<MaterialPtr> shared_;       // Assigned materials.
    bool instanced_ = false;                // shared_[0] is this renderer's own copy.
    int lightmapIndex_ = -1;                // Lightmap slot, -1 for none.
    Vec4 lightmapScaleOffset_{1, 1, 0, 0};  // Area within the lightmap.
    bool visible_ = true;                   // Seen by some camera (set by tests).
    int sortingOrder_ = 0;                  // Order within the sorting layer.
    int sortingLayerID_ = 0;                // Sorting layer id (0: "Default").
};

class MeshRenderer : public Renderer {};

// Leaves a fading trail behind a moving object.
class TrailRenderer : public Renderer {
public:
    float time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds; }
    bool emitting() const { return emitting_; }
    void SetEmitting(bool emitting) { emitting_ = emitting; }
    // Drops every point of the trail.
    void Clear() { ++clearCount_; }
    int clearCount() const { return clearCount_; }

private:
    float time_ = 5.0f;     // Seconds a trail point lasts.
    bool emitting_ = true;  // New points are added while moving.
    int clearCount_ = 0;    // Clear calls so far.
};

// Registers the renderer types by name. Safe to call more than once.
void RegisterRendererTypes();

}  // namespace engine
