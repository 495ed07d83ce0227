#include "engine/render/Renderer.h"

#include <mutex>

#include "engine/render/SortingLayer.h"
#include "engine/scene/ComponentTypes.h"

namespace engine {

std::string Renderer::sortingLayerName() const {
    return SortingLayer::IDToName(sortingLayerID_);
}

void Renderer::SetSortingLayerName(std::string_view name) {
    sortingLayerID_ = SortingLayer::NameToID(name);
}

Renderer::Renderer(const Renderer& other)
    : Behaviour(other),
      shared_(other.shared_),
      lightmapIndex_(other.lightmapIndex_),
      lightmapScaleOffset_(other.lightmapScaleOffset_),
      visible_(other.visible_) {
    // The copy would otherwise share the original's private instance.
    if (other.instanced_ && !shared_.empty() && shared_[0])
        shared_[0] = std::make_shared<Material>(*shared_[0]);
    instanced_ = other.instanced_;
}

const MaterialPtr& Renderer::sharedMaterial() const {
    static const MaterialPtr none;
    return shared_.empty() ? none : shared_[0];
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
    if (shared_.empty())
        shared_.push_back(std::move(material));
    else
        shared_[0] = std::move(material);
    instanced_ = false;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    shared_ = std::move(materials);
    instanced_ = false;
}

const MaterialPtr& Renderer::material() {
    static const MaterialPtr none;
    if (shared_.empty() || !shared_[0]) return none;
    if (!instanced_) {
        auto copy = std::make_shared<Material>(*shared_[0]);
        copy->SetName(shared_[0]->name() + " (Instance)");
        shared_[0] = std::move(copy);
        instanced_ = true;
    }
    return shared_[0];
}

void Renderer::SetMaterial(MaterialPtr material) {
    SetSharedMaterial(std::move(material));
    instanced_ = true;  // assigned as this renderer's own
}

void RegisterRendererTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        ComponentTypes::Register<Renderer>("Renderer");
        ComponentTypes::Register<MeshRenderer>("MeshRenderer");
        ComponentTypes::Register<TrailRenderer>("TrailRenderer");
    });
}

}  // namespace engine
