/*
 * Bakes the shapes under a root object into grids of vertical cubes by probing the physics scene,
 * then saves, reloads and draws them. The create button runs CreateAll, which collects the shapes
 * with their cell sizes, switches them all off, and then, one at a time, switches a shape on,
 * samples it with Create and lets CloseSpaceRemover work on the resulting grid. ColliderMap_ is
 * the shared state: a bake or a read replaces it, while GetCollider and the gizmos look shapes up
 * in it. Start has to run before the buttons are used, since saving and reading both take their
 * path from SavePath.
 */
#include "tools/world/dynamic/DynamicCreator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/gui/GUI.h"
#include "engine/log/Log.h"
#include "engine/log/Progress.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/common/ColliderBounds.h"
#include "tools/world/common/CloseSpaceRemover.h"
#include "tools/world/common/Stopwatch.h"
#include "tools/world/common/Text.h"
#include "tools/world/dynamic/AddMeshColliderUtils.h"
#include "tools/world/dynamic/DynamicPersistenceUtils.h"
#include "tools/world/panel/DebugUtils.h"

namespace GridEditor {

using engine::GameObject;
using engine::Log;
using engine::Vec3;

namespace {

// Vertical sampling distance: Create walks down from the top of the bounds in slices of this
// height, so it also sets the smallest cube.
constexpr float kSlice = 0.1f;
constexpr float kDegToRad = 0.017453292f;
// Shapes are small; a cell range beyond this comes from a stray collider.
constexpr std::int64_t kMaxShapeCells = 1 << 22;

struct ShapeObject {
    GameObject* object;  // The shape's object.
    float step;          // Its cell size.
};

// Puts every shape object back on, however the bake ends.
class Reactivate {
public:
    // Holds a reference, not a copy, so the vector must outlive this guard; CreateAll declares it
    // outside the guard's block.
    explicit Reactivate(const std::vector<ShapeObject>& shapes) : shapes_(shapes) {}
    // Runs during stack unwinding too, so an error in the middle of a bake does not leave the
    // scene with its shapes switched off.
    ~Reactivate() {
        for (const ShapeObject& s : shapes_)
            s.object->SetActive(true);
    }
    // Not copyable: a copy going out of scope early would switch all shapes on while the bake
    // still needs them off.
    Reactivate(const Reactivate&) = delete;
    Reactivate& operator=(const Reactivate&) = delete;

private:
    const std::vector<ShapeObject>& shapes_;  // The shapes of the bake.
};

// Tries the 16-bit encoding of both heights before building the cube, so a height that does not
// fit is reported with the shape's name during the bake rather than later while saving.
DynamicCube MakeCube(const std::string& shape, float top, float bottom) {
    for (float v : {top, bottom}) {
        try {
            (void)DynamicPersistenceUtils::GetShortFromFloat(v);
        } catch (const std::invalid_argument&) {
            throw BakeError(shape + ": height " + Number(v) + " is outside -327.68 to 327.67");
        }
    }
    return DynamicCube(top, bottom);
}

// (int)(offset / step): truncation toward zero, refused when it does not fit.
int CellIndex(float offset, float step, const std::string& shape) {
    const float cell = std::trunc(offset / step);
    // Written as a negated comparison so that NaN is refused as well. The limit is the same on
    // both sides, which lets Create negate an index and still store it as a 16-bit value.
    if (!(std::fabs(cell) <= 32767.0f))
        throw BakeError(shape + ": the colliders reach " + Number(offset) + " from the object");
    return static_cast<int>(cell);
}

}  // namespace

void DynamicCreator::Start() {
    SavePath = std::string(kSavePath);
}

float DynamicCreator::toM(std::int64_t bytes) {
    return static_cast<float>(bytes) * (1.0f / 1048576.0f);
}

// Gives null both when nothing has been baked or read and when the name is unknown. The pointer
// refers into ColliderMap_, so do not keep it across a bake, a read or SetColliderMap.
const DynamicCollider* DynamicCreator::GetCollider(std::string_view colliderName) const {
    if (!ColliderMap_) return nullptr;
    auto it = ColliderMap_->find(std::string(colliderName));
    return it == ColliderMap_->end() ? nullptr : &it->second;
}

void DynamicCreator::AddMeshColliders(GameObject* go) {
    AddMeshColliderUtils::AddMeshColliders(go);
}

// Estimates memory from fixed costs of 8 bytes a cell, 20 a non-empty column and 72 a cube;
// nothing is measured. CreateAll calls it before and after closed spaces are removed, so the two
// log lines show what the removal saved.
void DynamicCreator::statistics(DebugWriter& writer, const CubeGrid<DynamicCube>& cubeArrayMap) {
    const std::int64_t cells = static_cast<std::int64_t>(cubeArrayMap.countX) * cubeArrayMap.countZ;
    std::int64_t empty = 0, cubes = 0;
    for (const auto& column : cubeArrayMap.columns) {
        if (column.empty()) ++empty;
        cubes += static_cast<std::int64_t>(column.size());
    }
    const float terrain = toM(cells * 8), valid = toM((cells - empty) * 20), cube = toM(cubes * 72);
    DebugUtils::Log(writer, "MemoryTerrainArea:" + Number(terrain) + "M, MemoryValidGrid:" + Number(valid) +
                                "M, MemoryCube: " + Number(cube) +
                                "M, MemoryTotal: " + Number(terrain + valid + cube));
}

// Samples the object's colliders column by column. The physics query is not limited to this
// object, so the other shapes must be inactive while it runs; CreateAll sees to that.
DynamicCollider DynamicCreator::Create(GameObject* object, float step) {
    const std::string& name = object->name();
    if (!(std::isfinite(step) && step > 0)) throw BakeError(name + ": Step = " + Number(step));
    const engine::Bounds bounds = EnabledCollidersBounds(object);
    const Vec3 mn = bounds.min(), mx = bounds.max();
    const Vec3 L = object->transform()->localPosition();
    // Cell indexes count from the object's own position, cell 0 being centred on it. With step 0.5
    // and colliders from -1.2 to 1.2 around the object, i0 is -2 and i1 is 2 + 1 = 3, which makes
    // countX 6.
    const int i0 = CellIndex(mn.x - L.x, step, name), i1 = CellIndex(mx.x - L.x, step, name) + 1;
    const int j0 = CellIndex(mn.z - L.z, step, name), j1 = CellIndex(mx.z - L.z, step, name) + 1;
    const int countX = i1 - i0 + 1, countZ = j1 - j0 + 1;
    // The index limits alone still allow -32767 to 32768, which is 65536 cells and one more than
    // an archive record can count. The product is taken in 64 bits so that it cannot overflow
    // before it is compared.
    if (countX > 65535 || countZ > 65535 || static_cast<std::int64_t>(countX) * countZ > kMaxShapeCells)
        throw BakeError(name + ": a grid of " + std::to_string(countX) + " x " + std::to_string(countZ) +
                        " cells is too large for a shape");
    // At large heights a float cannot express a change of 0.1: near 5,000,000 neighbouring values
    // are 0.5 apart, so y would never move and the slice loop below would not end.
    if (mx.y - kSlice == mx.y || mn.y - kSlice == mn.y)
        throw BakeError(name + ": heights " + Number(mn.y) + " to " + Number(mx.y) + " cannot be sliced");

    CubeGrid<DynamicCube> grid(countX, countZ);
    const Vec3 half(step / 2.0f, kSlice / 2.0f, step / 2.0f);
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            // Computed from the index each time instead of by adding up steps, so rounding errors
            // do not build up across the grid.
            const float cx = L.x + static_cast<float>(i) * step;
            const float cz = L.z + static_cast<float>(j) * step;
            std::vector<DynamicCube> column;
            bool open = false;
            float top = 0, bottom = 0;
            // Merges touching slices into runs from the top down. If the slices starting at 2.0,
            // 1.9 and 1.8 touch and the one at 1.7 does not, the result is one cube from 2.0 to
            // 1.7.
            for (float y = mx.y; y >= mn.y; y -= kSlice) {
                // The box is centred half a slice below y and is one cell wide, so it covers
                // exactly the slice from y down to y - kSlice.
                const bool touches =
                    !engine::Physics::OverlapBox(Vec3(cx, y - kSlice / 2.0f, cz), half).empty();
                if (touches) {
                    if (!open) {
                        open = true;
                        top = y;
                    }
                    bottom = y - kSlice;
                } else if (open) {
                    column.push_back(MakeCube(name, top, bottom));
                    open = false;
                }
            }
            // A run that reaches the last slice has no empty slice after it to close it, so it is
            // closed here.
            if (open) column.push_back(MakeCube(name, top, bottom));
            // The runs were found from the top down; the grid keeps them lowest first.
            std::reverse(column.begin(), column.end());
            grid.at(i - i0, j - j0) = std::move(column);
        }
    }
    // The negated first index is the grid index of the object's own cell: i0 = -2 gives 2. Cube
    // heights stay as sampled, and L.y is stored beside them so that they can be placed relative
    // to the object.
    return DynamicCollider(name, step, static_cast<std::int16_t>(-i0), static_cast<std::int16_t>(-j0), L.y,
                           std::move(grid));
}

void DynamicCreator::CreateAll() {
    GameObject* root = gameObject();
    AddMeshColliderUtils::CheckCombineMesh(root, true);
    CreateConfig.Apply();

    // Collected before anything is switched off, so a nested step group is refused while the scene
    // is still untouched.
    std::vector<ShapeObject> shapes;
    engine::Transform* rootTransform = root->transform();
    for (int i = 0; i < rootTransform->childCount(); ++i) {
        GameObject* child = rootTransform->GetChild(i)->gameObject();
        const auto* group = child->GetComponent<DynamicCreator_StepSetting>();
        if (!group) {
            // A child without the setting is itself a shape and uses the default step; a group is
            // not baked, only its children are.
            shapes.push_back({child, CreateConfig.Step});
            continue;
        }
        engine::Transform* groupTransform = child->transform();
        for (int k = 0; k < groupTransform->childCount(); ++k) {
            GameObject* shape = groupTransform->GetChild(k)->gameObject();
            if (shape->GetComponent<DynamicCreator_StepSetting>()) throw BakeError("StepSetting不允许嵌套");
            shapes.push_back({shape, group->Step});
        }
    }

    std::unique_ptr<DebugWriter> writer = DebugUtils::CreateWriter();
    DebugUtils::Log(*writer, "Dynamic Collider Create Begin ...");
    ColliderMap map;
    {
        Reactivate reactivate(shapes);
        // All shapes go off before the first is sampled, otherwise a neighbour's colliders would
        // end up in its columns.
        for (const ShapeObject& s : shapes) {
            s.object->SetActive(false);
            DebugUtils::Log(*writer, "Found: " + s.object->name());
        }
        engine::Progress progress("baking shapes", shapes.size());
        for (const ShapeObject& s : shapes) {
            // Each finished shape adds one map entry, so the map's size is the number of shapes
            // done.
            progress.Update(map.size());
            const std::string& name = s.object->name();
            DebugUtils::Log(*writer, "Begin: " + name);
            s.object->SetActive(true);
            // Rotation only brings a warning; the shape is baked as it stands.
            if (s.object->transform()->rotation() != engine::Quat(1, 0, 0, 0))
                Log::Warning(
                    name +
                    " 的 rotation "
                    "最好不要旋转，新增的动态碰撞要尽量避免有旋转，旧碰撞游戏内没有问题可以暂时不管");
            DynamicCollider shape = Create(s.object, s.step);
            auto [it, added] = map.emplace(shape.Name, std::move(shape));
            if (!added) throw BakeError("An item with the same key has already been added. Key: " + name);
            s.object->SetActive(false);
            DebugUtils::Log(*writer, "End: " + name);
            statistics(*writer, it->second.CubeArrayMap);
            DebugUtils::Log(*writer, "RemoveClosedSpace: " + name);
            // Height gained across one cell at the walkable angle: step 0.5 at 45 degrees gives
            // 0.5.
            const float walkable =
                it->second.Step *
                static_cast<float>(std::tan(static_cast<double>(CreateConfig.WalkableAngle * kDegToRad)));
            CloseSpaceRemover<DynamicCube>(&it->second.CubeArrayMap, walkable).RemoveClosedSpace();
            statistics(*writer, it->second.CubeArrayMap);
        }
    }
    // Replaced only after every shape has succeeded, so a failed bake keeps the earlier map.
    ColliderMap_ = std::move(map);
    DebugUtils::Log(*writer, "ALL End: " + root->name());
    writer->Close();
}

void DynamicCreator::OnGUI() {
    using engine::GUI;
    using engine::Rect;
    if (GUI::Button(Rect(10, 10, 180, 40), "addMeshCollider")) AddMeshColliders(gameObject());
    if (GUI::Button(Rect(10, 70, 180, 40), "create")) {
        Stopwatch watch;
        CreateAll();
        // CreateAll either fills ColliderMap_ or throws, so the optional holds a map here.
        DynamicPersistenceUtils::Save(SavePath, *ColliderMap_);
        Log::Info("Create OK!!!  total cost " + std::to_string(watch.ElapsedMilliseconds() / 1000) +
                  " seconds");
    }
    // With no archive on disk this sets an empty map, not an absent one.
    if (GUI::Button(Rect(10, 130, 180, 40), "read")) ColliderMap_ = DynamicPersistenceUtils::Read(SavePath);
}

void DynamicCreator::OnDrawGizmos() {
    if (!ColliderMap_) return;
    engine::Gizmos::color = engine::Color::blue();
    for (const auto& [key, shape] : *ColliderMap_) {
        if (!ShowColliderName.empty() && ShowColliderName != shape.Name) continue;
        // Shapes are matched to scene objects by name; one whose object is not found is not drawn.
        const GameObject* object = GameObject::Find(shape.Name);
        if (!object) continue;
        const Vec3 p = object->transform()->position();
        const float s = shape.Step;
        for (int a = 0; a < shape.CubeArrayMap.countX; ++a) {
            for (int b = 0; b < shape.CubeArrayMap.countZ; ++b) {
                for (const DynamicCube& cube : shape.CubeArrayMap.at(a, b)) {
                    // Boxes follow the object's present position. With an origin index of 2,
                    // column 2 is drawn at p.x; a cube centred at height 3 and baked with
                    // OriginOffsetY 1 is drawn 2 above p.y.
                    engine::Gizmos::DrawCube(
                        Vec3(p.x - s * shape.OriginOffsetIndexX + s * static_cast<float>(a),
                             p.y - shape.OriginOffsetY + (cube.TopY() + cube.BottomY()) / 2.0f,
                             p.z - s * shape.OriginOffsetIndexZ + s * static_cast<float>(b)),
                        Vec3(GridSizeRate * s, cube.TopY() - cube.BottomY(), GridSizeRate * s));
                }
            }
        }
    }
}

}  // namespace GridEditor
