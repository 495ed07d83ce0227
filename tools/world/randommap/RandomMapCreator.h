#pragma once
// The random-map piece baker: a component on the root of an authoring scene
// whose children are level pieces (or step groups of pieces). It bakes each
// piece into a dynamic shape, records the joints marked inside it, samples
// the ground around every joint, and writes the shapes to the collider
// archive "randommap.colliders" and the joints to "partialjointlist.csv".
// In the gizmo pass it chains the scene's pieces at random as a preview.
//
// Main thread only: the panel, the gizmos and the bake run inside the
// engine's GUI and gizmo passes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gizmo/Gizmos.h"
#include "engine/gui/GuiPass.h"
#include "engine/math/Random.h"
#include "engine/scene/GameBehaviour.h"
#include "tools/world/common/ShapeConfig.h"
#include "tools/world/dynamic/DynamicCollider.h"
#include "tools/world/static/GridCreator.h"

namespace engine {
class GameObject;
}

namespace GridEditor {

class DebugWriter;

enum class EJointMode : std::int32_t { EnterAndExit = 0, EnterOnly = 1, ExitOnly = 2 };

struct PartialJoint {
    EJointMode SupportJointMode = EJointMode::EnterAndExit;  // Which way the joint may be used.
    engine::Vec3 Position{0.0f};                             // In the piece's local frame.
    engine::Vec3 Direction{0.0f};                            // Facing in the piece's frame, Y 0 when baked.
    float SamplingTopYMinusJointY = 0;                       // Ground height near the joint minus its Y.

    PartialJoint(EJointMode mode, engine::Vec3 position, engine::Vec3 direction)
        : SupportJointMode(mode), Position(position), Direction(direction) {}
};

using JointMap = std::map<std::string, std::vector<PartialJoint>>;  // Piece name -> joints, in ordinal order.

struct OpenJoint {
    int Depth;                   // 1 for the root piece's joints.
    engine::GameObject* Partial; // The piece owning the joint.
    PartialJoint Joint;          // The joint.
    OpenJoint(int depth, engine::GameObject* partial, PartialJoint joint)
        : Depth(depth), Partial(partial), Joint(joint) {}
};

struct RandomMapDebug {
    engine::GameObject* RootPartial = nullptr;  // Where the preview starts; none by default.
    int MaxJointDepth = 5;                      // Deepest joint the preview attaches to.
    int RepaintInterval = 0;                    // Seconds between recombinations (0: only on change).
};

// On a joint marker: its position and forward axis define a joint.
class RandomMapCreator_JointSetting : public engine::GameBehaviour {
public:
    EJointMode SupportJointMode = EJointMode::EnterAndExit;  // Mode of the joint.
};

class RandomMapCreator : public engine::GameBehaviour, public engine::GuiDrawer, public engine::GizmoDrawer {
public:
    static constexpr std::string_view kSavePath = "Assets/StreamingAssets/blockcfg/randommap.colliders";
    static constexpr std::size_t kMaxJointsPerPiece = 4;  // Room in a row of the joint list.
    // Seeds of the preview's shuffles; by default the wall-clock millisecond.
    static inline std::function<int()> ShuffleSeed = [] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
    };

    std::string SavePath;                // Archive path; set when the component starts.
    float GridSizeRate = 0.6f;           // Drawn box width as a fraction of the shape's step.
    Config CreateConfig;                 // Default step and walkable angle.
    bool AutoAlignJointPoint = true;     // Move joints onto the sampled ground.
    std::string ShowColliderName;        // When not empty, the gizmos show only this shape.
    RandomMapDebug DebugRandomMap;       // Preview settings.

    void Start() override;
    void OnGUI() override;
    void OnDrawGizmos() override;

    const DynamicCollider* GetCollider(std::string_view name) const;
    std::vector<PartialJoint> GetJointList(std::string_view name) const;
    static void AddJoint(JointMap& map, const std::string& name, const PartialJoint& joint);
    void AddMeshColliders(engine::GameObject* go);

    // Bakes every piece; the maps are replaced only when the whole bake
    // succeeds, and every piece and marker is active again however it ends.
    void CreateAll();
    DynamicCollider Create(engine::GameObject* piece, float step);
    static std::vector<DynamicCube>& CreateCubeListByDescendOrder(
        const std::vector<GridCreator::ColliderItem>& slabs, std::vector<DynamicCube>& cubes);
    static void statistics(DebugWriter& writer, const std::string& name, const CubeGrid<DynamicCube>& columns);
    static float toM(std::int32_t bytes);
    static void CreateJointPoint(JointMap& map, engine::GameObject* piece,
                                 const std::vector<RandomMapCreator_JointSetting*>& markers);

    void SamplingTopYNearByJoint();
    static void SamplingTopYNearByJoint(DynamicCollider& shape, PartialJoint& joint, int jointId);
    void AlignJointPoint();

    void DebugRadomCombine();
    bool HasEnterJoint(const engine::GameObject* piece) const;
    template <class T>
    static std::vector<T> RandomSort(const std::vector<T>& list) {
        engine::Random::InitState(ShuffleSeed());
        std::vector<T> copy = list;
        for (std::size_t n = copy.size(); n >= 2; --n)
            std::swap(copy[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(n)))], copy[n - 1]);
        return copy;
    }
    void joint(const OpenJoint& open, engine::GameObject* piece, std::vector<OpenJoint>& openJoints);

    static std::string GetPartialJointListPath();
    // Refuses (naming the piece) a piece with more joints than a row holds,
    // before anything is written; the file is replaced as a whole.
    static void Save(const JointMap& map);
    static JointMap Read();
    // "create" without the panel: bake, sample, align, then write both files.
    void CreateAndSave();
    // "read" without the panel: both files parsed before either map changes.
    void ReadBoth();

    const std::optional<ColliderMap>& colliderMap() const { return ColliderMap_; }
    const JointMap& jointMap() const { return jointMap_; }

private:
    std::optional<ColliderMap> ColliderMap_;  // Shapes of the last bake or read; none before.
    JointMap jointMap_;                       // Joints of the last bake or read.
    engine::GameObject* lastRootObject = nullptr;              // Root of the last preview.
    std::chrono::steady_clock::time_point lastPaintTime;       // When it was made.
    engine::Vec3 rootPosition{0.0f};                           // The root's pose after it.
    engine::Quat rootRotate{1, 0, 0, 0};
};

}  // namespace GridEditor
