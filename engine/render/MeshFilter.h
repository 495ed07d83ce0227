#pragma once
// The mesh a renderer on the same object draws. Like materials, the shared
// mesh may be used by many objects; `mesh()` gives this filter its own copy,
// made on first access and kept afterwards.

#include <memory>

#include "engine/physics/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    // A copy shares the original's mesh; its own copy is made anew on first access.
    MeshFilter(const MeshFilter& other);

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // Null without a mesh.
    const std::shared_ptr<Mesh>& mesh();
    // Assigned as this filter's own.
    void SetMesh(std::shared_ptr<Mesh> mesh);

private:
    std::shared_ptr<Mesh> mesh_;  // The mesh drawn.
    bool instanced_ = false;      // mesh_ is this filter's own copy.
};

}  // namespace engine
