#pragma once
// Scene-part components that headless code only records: level-of-detail
// groups, the static-batching record, the sky box and lens-flare layer of a
// camera, terrain pieces with their neighbours, and reflection probes.

#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/TerrainData.h"
#include "engine/scene/Component.h"

namespace engine {

class GameObject;

// One level of a level-of-detail group.
struct LOD {
    float screenRelativeTransitionHeight = 0.0f;  // Below this screen height the next level draws.
    std::vector<Ref<Renderer>> renderers;         // What this level draws.
};

class LODGroup : public Behaviour {
public:
    std::vector<LOD> GetLODs() const { return lods_; }
    void SetLODs(std::vector<LOD> lods) {
        lods_ = std::move(lods);
        ++setCount_;
    }
    int setCount() const { return setCount_; }  // SetLODs calls so far.

private:
    std::vector<LOD> lods_;  // Levels, most detailed first.
    int setCount_ = 0;       // SetLODs calls.
};

// Static batching: merges the meshes under a root into shared batches.
// Headless, each call is recorded with the root it was given.
class StaticBatchingUtility {
public:
    static void Combine(GameObject* root);
    static const std::vector<Ref<GameObject>>& combinedRoots() { return roots_; }
    static void ClearRecord() { roots_.clear(); }

private:
    static inline std::vector<Ref<GameObject>> roots_;  // Roots combined, in call order.
};

// A camera's own sky box, drawn instead of the scene's.
class Skybox : public Behaviour {
public:
    MaterialPtr material;  // The sky; none draws none.
};

// Marks a camera as drawing lens flares.
class FlareLayer : public Behaviour {};

// Marks a reflection probe (what the device tier may switch off).
class ReflectionProbe : public Behaviour {};

// A terrain piece: its size and the pieces beside it, for seamless edges.
class Terrain : public Behaviour {
public:
    Vec3 size{1000.0f, 600.0f, 1000.0f};  // Extent in world units (x, height, z).
    std::shared_ptr<TerrainData> terrainData;  // Its data asset (texture layers), or none.

    void SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom) {
        left_ = left;
        top_ = top;
        right_ = right;
        bottom_ = bottom;
    }
    Terrain* leftNeighbor() const { return left_.Get(); }
    Terrain* topNeighbor() const { return top_.Get(); }
    Terrain* rightNeighbor() const { return right_.Get(); }
    Terrain* bottomNeighbor() const { return bottom_.Get(); }
    // Applies pending changes (neighbours); counted.
    void Flush() { ++flushCount_; }
    int flushCount() const { return flushCount_; }

    // Enabled terrains on active objects, in scene order.
    static std::vector<Terrain*> activeTerrains();

private:
    Ref<Terrain> left_, top_, right_, bottom_;  // Neighbours, missing when none.
    int flushCount_ = 0;                        // Flush calls.
};

// Registers the types above by name. Safe to call more than once.
void RegisterScenePartTypes();

}  // namespace engine
