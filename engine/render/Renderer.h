#pragma once
// Renderers: what draws an object. Headless, they only keep the state the
// game sets: the enabled flag, materials and the lightmap slot. A trail
// renderer also counts how often it was cleared; a skinned renderer keeps
// its bones and blend-shape weights, a line renderer its points.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"
#include "engine/physics/Mesh.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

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
    // The same for every slot: each one not yet the renderer's own is copied
    // and installed on this access.
    const std::vector<MaterialPtr>& materials();
    void SetMaterials(std::vector<MaterialPtr> materials);

    // Index into the lightmap table; -1 when the renderer uses none.
    int lightmapIndex() const { return lightmapIndex_; }
    void SetLightmapIndex(int index) { lightmapIndex_ = index; }
    // Scale (xy) and offset (zw) of the renderer's area in its lightmap.
    const Vec4& lightmapScaleOffset() const { return lightmapScaleOffset_; }
    void SetLightmapScaleOffset(const Vec4& v) { lightmapScaleOffset_ = v; }

    // World-space box around what it draws. A renderer drawing a mesh with
    // vertices (a mesh renderer's mesh filter, a skinned renderer's own
    // mesh) follows its object: the mesh's box posed by the object's world
    // position, rotation and lossy scale (PosedMeshBounds). Without one it is
    // the box stored by SetBounds (scene set-up and tests).
    Bounds bounds() const;
    void SetBounds(const Bounds& b) { bounds_ = b; }

    // Seen by some camera. Headless, tests and tools set it; a change sends
    // the became-visible or became-invisible call to the object's game
    // components.
    bool isVisible() const { return visible_; }
    void SetVisible(bool visible);

    // Drawing order among renderers and canvases: the sorting layer, then
    // the order within it.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    int sortingLayerID() const { return sortingLayerID_; }
    void SetSortingLayerID(int id) { sortingLayerID_ = id; }
    std::string sortingLayerName() const;
    // An unknown name selects "Default".
    void SetSortingLayerName(std::string_view name);

protected:
    // The mesh it draws; none for renderers of other things.
    virtual const Mesh* DrawnMesh() const { return nullptr; }

private:
    // Makes slot i this renderer's own copy unless it is already.
    void Instance(std::size_t i);

    std::vector<MaterialPtr> shared_;       // Assigned materials.
    std::vector<bool> instanced_;           // Per slot: shared_[i] is this renderer's own copy.
    int lightmapIndex_ = -1;                // Lightmap slot, -1 for none.
    Vec4 lightmapScaleOffset_{1, 1, 0, 0};  // Area within the lightmap.
    bool visible_ = true;                   // Seen by some camera (set by tests).
    Bounds bounds_;                         // World-space box drawn, without a mesh.
    int sortingOrder_ = 0;                  // Order within the sorting layer.
    int sortingLayerID_ = 0;                // Sorting layer id (0: "Default").
};

// Draws the mesh of the mesh filter on its object.
class MeshRenderer : public Renderer {
protected:
    const Mesh* DrawnMesh() const override;
};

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

using MeshPtr = std::shared_ptr<Mesh>;

// A mesh drawn with bones.
class SkinnedMeshRenderer : public Renderer {
public:
    const std::vector<Ref<Transform>>& bones() const { return bones_; }
    void SetBones(std::vector<Ref<Transform>> bones) { bones_ = std::move(bones); }
    Transform* rootBone() const { return rootBone_.Get(); }
    void SetRootBone(Transform* bone) { rootBone_ = bone; }
    const MeshPtr& sharedMesh() const { return mesh_; }
    void SetSharedMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

    // The mesh in its current pose, in the renderer's own space, into `mesh`
    // (replacing its geometry; the name stays). Headless meshes carry no
    // bone weights, so the pose is the shared mesh's own geometry. Without a
    // shared mesh the result is empty.
    void BakeMesh(Mesh& mesh) const;

    // Weights by blend-shape index, 0 until set. An index outside the shared
    // mesh's blend shapes is logged as an error: a set changes nothing, a
    // read gives 0.
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);

    void RemapAfterClone(const CloneMap& map) override;

protected:
    const Mesh* DrawnMesh() const override { return mesh_.get(); }

private:
    bool CheckBlendShape(int index) const;

    std::vector<Ref<Transform>> bones_;  // Bones in the mesh's bone order.
    Ref<Transform> rootBone_;            // Root of the skeleton.
    MeshPtr mesh_;                       // The mesh drawn.
    std::vector<float> weights_;         // Blend-shape weights set so far, by index.
};

// A polyline through points.
class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(points_.size()); }
    // New points start at zero; a negative count is 0.
    void SetPositionCount(int count);
    // An index outside the points is logged as an error (a set changes
    // nothing, a read gives zero).
    void SetPosition(int index, const Vec3& position);
    Vec3 GetPosition(int index) const;
    float startWidth() const { return startWidth_; }
    void SetStartWidth(float width) { startWidth_ = width; }
    float endWidth() const { return endWidth_; }
    void SetEndWidth(float width) { endWidth_ = width; }

    // Points beyond this many are refused (a count from content or a script
    // cannot make the line take unbounded memory).
    static constexpr int kMaxPositions = 1 << 16;

private:
    std::vector<Vec3> points_;  // The line's points.
    float startWidth_ = 1.0f;   // Width at the first point.
    float endWidth_ = 1.0f;     // Width at the last point.
};

// Registers the renderer types by name. Safe to call more than once.
void RegisterRendererTypes();

}  // namespace engine
