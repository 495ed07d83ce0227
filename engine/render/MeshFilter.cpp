/*
 * Tracks whether a filter's mesh is shared or its own. mesh() turns a shared mesh into a private
 * copy on first access, and the setters decide the flag for what they assign.
 */
#include "engine/render/MeshFilter.h"

namespace engine {

MeshFilter::MeshFilter(const MeshFilter& other) : Component(other), mesh_(other.mesh_) {
    // A private mesh is duplicated, so editing the clone's mesh leaves the original's alone; a
    // shared one stays shared.
    if (other.instanced_ && mesh_) {
        mesh_ = std::make_shared<Mesh>(*mesh_);
        instanced_ = true;
    }
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    instanced_ = false;
}

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    if (mesh_ && !instanced_) {
        auto copy = std::make_shared<Mesh>(*mesh_);
        copy->name = mesh_->name + " Instance";
        mesh_ = std::move(copy);
        instanced_ = true;
    }
    return mesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    instanced_ = true;
}

}  // namespace engine
