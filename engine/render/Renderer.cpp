/*
 * Implements the renderers' material slots, bounds, visibility, blend shape weights and line
 * points. Materials sit in shared_, with a parallel instanced_ flag telling whether a slot's
 * material belongs to this renderer alone; the two must keep the same length. Reading through
 * material() or materials() clones a shared slot on first access, while the shared accessors never
 * clone. Index and size errors are logged and leave the state as it was.
 */
#include "engine/render/Renderer.h"

#include <mutex>
#include <string>

#include "engine/log/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

// Only the layer's ID is stored; the name is looked up on each call.
std::string Renderer::sortingLayerName() const {
    return SortingLayer::IDToName(sortingLayerID_);
}

void Renderer::SetSortingLayerName(std::string_view name) {
    sortingLayerID_ = SortingLayer::NameToID(name);
}

Renderer::Renderer(const Renderer& other)
    : Behaviour(other),
      shared_(other.shared_),
      instanced_(other.instanced_),
      lightmapIndex_(other.lightmapIndex_),
      lightmapScaleOffset_(other.lightmapScaleOffset_),
      visible_(other.visible_) {
    // The copy would otherwise share the original's private instances.
    for (std::size_t i = 0; i < shared_.size() && i < instanced_.size(); ++i)
        if (instanced_[i] && shared_[i]) shared_[i] = std::make_shared<Material>(*shared_[i]);
}

Bounds Renderer::bounds() const {
    const Mesh* mesh = DrawnMesh();
    const Transform* t = transform();
    // Without a mesh, vertices or a transform there is nothing to pose, so the stored bounds are
    // returned. Otherwise the result is worked out afresh on each call and follows the object's
    // movement.
    if (!mesh || mesh->vertices.empty() || !t) return bounds_;
    return PosedMeshBounds(mesh, t->position(), t->rotation(), t->lossyScale());
}

const Mesh* MeshRenderer::DrawnMesh() const {
    const GameObject* go = gameObject();
    const MeshFilter* filter = go ? go->GetComponent<MeshFilter>() : nullptr;
    // Uses sharedMesh() because mesh() would give the filter a private copy merely for asking
    // about bounds.
    return filter ? filter->sharedMesh().get() : nullptr;
}

const MaterialPtr& Renderer::sharedMaterial() const {
    // The getter returns a reference, so the null result needs an object that outlives the call.
    static const MaterialPtr none;
    return shared_.empty() ? none : shared_[0];
}

// Changes slot 0 only, creating it when there are no slots; further slots keep their materials and
// flags.
void Renderer::SetSharedMaterial(MaterialPtr material) {
    if (shared_.empty()) {
        shared_.push_back(std::move(material));
        instanced_.assign(1, false);
    } else {
        shared_[0] = std::move(material);
        instanced_[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    shared_ = std::move(materials);
    instanced_.assign(shared_.size(), false);
}

void Renderer::Instance(std::size_t i) {
    // A slot that is already private is left alone, so pointers handed out earlier stay current
    // and the name gains " (Instance)" only once. Null slots stay null.
    if (instanced_[i] || !shared_[i]) return;
    auto copy = std::make_shared<Material>(*shared_[i]);
    copy->SetName(shared_[i]->name() + " (Instance)");
    shared_[i] = std::move(copy);
    instanced_[i] = true;
}

const MaterialPtr& Renderer::material() {
    static const MaterialPtr none;
    if (shared_.empty() || !shared_[0]) return none;
    Instance(0);
    return shared_[0];
}

void Renderer::SetMaterial(MaterialPtr material) {
    // This call must come first: it makes sure slot 0 exists and clears its flag, which is then
    // set so that material() returns this very object and not a clone.
    SetSharedMaterial(std::move(material));
    instanced_[0] = true;  // assigned as this renderer's own
}

const std::vector<MaterialPtr>& Renderer::materials() {
    for (std::size_t i = 0; i < shared_.size(); ++i)
        Instance(i);
    return shared_;
}

void Renderer::SetMaterials(std::vector<MaterialPtr> materials) {
    shared_ = std::move(materials);
    // Marks all the given materials as owned, so materials() hands them back without cloning.
    instanced_.assign(shared_.size(), true);
}

void Renderer::SetVisible(bool visible) {
    if (visible == visible_) return;
    // The flag is updated before the world is told, so code run by the notification already reads
    // the new state. Setting the same value again notifies nobody.
    visible_ = visible;
    if (GameObject* go = gameObject(); go && go->world()) go->world()->RendererVisibilityChanged(go, visible);
}

// ---- SkinnedMeshRenderer ----

void SkinnedMeshRenderer::BakeMesh(Mesh& mesh) const {
    // The output is emptied first, so without a mesh the caller gets an empty one instead of old
    // data. The vertices are copied as stored, with no bone or blend shape weight applied, and the
    // result has no blend shapes of its own.
    mesh.vertices.clear();
    mesh.triangles.clear();
    mesh.uv.clear();
    mesh.blendShapeCount = 0;
    if (!mesh_) return;
    mesh.vertices = mesh_->vertices;
    mesh.triangles = mesh_->triangles;
    mesh.uv = mesh_->uv;
}

bool SkinnedMeshRenderer::CheckBlendShape(int index) const {
    // Without a mesh the count is 0, so every index is refused.
    const int count = mesh_ ? mesh_->blendShapeCount : 0;
    if (index >= 0 && index < count) return true;
    Log::Error("SkinnedMeshRenderer " + name() + ": blend shape index " + std::to_string(index) +
               " is out of range (" + std::to_string(count) + " blend shapes)");
    return false;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (!CheckBlendShape(index)) return 0.0f;
    // weights_ may be shorter than the mesh's blend shape count; a weight beyond its end was never
    // set and reads 0.
    return static_cast<std::size_t>(index) < weights_.size() ? weights_[index] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (!CheckBlendShape(index)) return;
    // Grows only as far as needed: setting index 3 on an empty list makes four weights, the first
    // three 0.
    if (weights_.size() <= static_cast<std::size_t>(index)) weights_.resize(index + 1, 0.0f);
    weights_[index] = weight;
}

void SkinnedMeshRenderer::RemapAfterClone(const CloneMap& map) {
    // Replaces each bone, and then the root bone, with what the clone map gives for it, so
    // references copied from the original can lead to the clone's own objects.
    for (auto& bone : bones_)
        bone = map.Remap(bone);
    rootBone_ = map.Remap(rootBone_);
}

// ---- LineRenderer ----

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line, while one above the limit is refused and leaves the
    // points as they were.
    if (count < 0) count = 0;
    if (count > kMaxPositions) {
        Log::Error("LineRenderer " + name() + ": " + std::to_string(count) + " points is more than " +
                   std::to_string(kMaxPositions));
        return;
    }
    // Growing keeps the existing points and adds new ones at the origin; shrinking cuts from the
    // end.
    points_.resize(count, Vec3(0.0f));
}

// Never grows the line, so SetPositionCount has to be called first: with 3 points, indices 0 to 2
// are accepted.
void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer " + name() + ": point index " + std::to_string(index) +
                   " is out of range (" + std::to_string(positionCount()) + " points)");
        return;
    }
    points_[index] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer " + name() + ": point index " + std::to_string(index) +
                   " is out of range (" + std::to_string(positionCount()) + " points)");
        // The origin is also a valid point, so the result alone does not tell a caller that the
        // index was bad.
        return Vec3(0.0f);
    }
    return points_[index];
}

// Registers the renderer types by name, and MeshFilter with them; later calls do nothing.
void RegisterRendererTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        ComponentTypes::Register<Renderer>("Renderer");
        ComponentTypes::Register<MeshRenderer>("MeshRenderer");
        ComponentTypes::Register<TrailRenderer>("TrailRenderer");
        ComponentTypes::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
        ComponentTypes::Register<LineRenderer>("LineRenderer");
        ComponentTypes::Register<MeshFilter>("MeshFilter");
    });
}

}  // namespace engine
