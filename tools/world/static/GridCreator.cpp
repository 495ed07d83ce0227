// The bake driver: start-up, the whole-scene sampling with its mask pass,
// the commit of a finished grid and the trimming of its empty high ends.

#include "tools/world/static/GridCreator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log/Log.h"
#include "engine/log/Progress.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "grid/files/BlockFile.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/common/ShapeConfig.h"
#include "tools/world/common/Stopwatch.h"
#include "tools/world/common/Text.h"

namespace GridEditor {

using engine::Collider;
using engine::GameObject;
using engine::Log;

namespace {

// Start only logs this message, while CreateGrid throws it as a BakeError.
constexpr const char* kNoTerrain = "未找到terrain根结点";
// Sampling never starts above this height, the top of what a cube can hold.
constexpr float kMaxTop = 655.0f;
// The counts are stored as 16-bit values in Result, so this is the largest count that survives the
// cast.
constexpr int kMaxGridCount = 65535;

// Switches collider components off for the mask pass and the sampling and
// puts every one back as it was when the bake ends, however it ends.
//
// Colliders are switched rather than their objects deactivated: taking an
// object out deactivates its whole subtree, so a terrain root carrying a
// collider would hide every mask object from the mask pass, and a mask
// object with children would hide their colliders from the sampling.
class ColliderSwitch {
public:
    ColliderSwitch() = default;
    // A copy would hold the same saved states and write them back a second time when it is
    // destroyed.
    ColliderSwitch(const ColliderSwitch&) = delete;
    ColliderSwitch& operator=(const ColliderSwitch&) = delete;
    ~ColliderSwitch() { RestoreAll(); }

    void RestoreAll() {
        for (auto& [ref, enabled] : saved_)
            if (Collider* c = ref.Get()) c->SetEnabled(enabled);
        // Emptying the list makes the destructor's later call do nothing after an explicit
        // restore.
        saved_.clear();
    }

    // Call this before Off, because it records the state the collider has at that moment.
    void Remember(Collider* c) { saved_.emplace_back(engine::Ref<Collider>(c), c->enabled()); }
    // Every remembered collider of the group back to its own state, or off.
    void Restore(const std::vector<Collider*>& group) {
        for (Collider* c : group)
            c->SetEnabled(SavedState(c));
    }
    static void Off(const std::vector<Collider*>& group) {
        for (Collider* c : group)
            c->SetEnabled(false);
    }

private:
    bool SavedState(const Collider* c) const {
        for (const auto& [ref, enabled] : saved_)
            if (ref.Get() == c) return enabled;
        // A collider that was never remembered reports its present state, so Restore leaves it
        // unchanged.
        return c->enabled();
    }
    std::vector<std::pair<engine::Ref<Collider>, bool>> saved_;  // Collider and its state before the bake.
};

// (int)(extent / step) as a cell count, or a bake error when it does not fit.
int CountCells(float extent, float step, const std::string& message) {
    // A partial cell at the far edge is dropped: 10.3 / 0.5 = 20.6 gives 20 cells.
    const float cells = std::trunc(extent / step);
    // The negated test also rejects NaN, which fails every comparison. It must come before the
    // cast, since converting an out-of-range float to int is undefined.
    if (!(cells >= 0.0f && cells <= static_cast<float>(kMaxGridCount))) throw BakeError(message);
    return static_cast<int>(cells);
}

std::string CountText(float extent, float step) {
    const float cells = std::trunc(extent / step);
    // The limit keeps the cast within long long; larger, infinite and NaN quotients are printed as
    // floats instead.
    if (std::isfinite(cells) && std::fabs(cells) < 1e15f)
        return std::to_string(static_cast<long long>(cells));
    return Number(cells);
}

}  // namespace

// ---- Cubes ------------------------------------------------------------------

GridCreator::GridCube::GridCube(float topY, float bottomY) {
    // Equal heights pass, which CreateMainLand relies on for its cube of zero thickness.
    if (!(topY >= bottomY && bottomY >= 0 && topY >= 0))
        throw BakeError("topY < 0 || bottomY < 0 || bottomY > topY");
    SetTopY(topY);
    SetBottomY(bottomY);
}

GridCreator::GridCube::GridCube(std::uint16_t ushortTopY, std::uint16_t ushortBottomY) {
    if (ushortBottomY > ushortTopY) throw BakeError("ushortBottomY > ushortTopY");
    _ushortTopY = ushortTopY;
    _ushortBottomY = ushortBottomY;
}

GridCreator::GridCube GridCreator::GridCube::CreateMainLand(float topY) {
    GridCube cube(topY, topY);
    cube.AddMask(MASK_MAINLAND);
    return cube;
}

void GridCreator::GridCube::SetTopY(float value) {
    _ushortTopY = Brisel::BlockFile::EncodeHeight(value);
}

void GridCreator::GridCube::SetBottomY(float value) {
    _ushortBottomY = Brisel::BlockFile::EncodeHeight(value);
}

// Call this before WithTopCollider, which leaves water, road and grass alone. Any other tag keeps
// the current type, and the flags in the low nibble survive either way.
GridCreator::GridCube& GridCreator::GridCube::CoveredByWithoutCollider(const ColliderItem* item) {
    if (!item) return *this;
    if (item->Tag == TAG_WaterWithoutCollider)
        SetTerrainType(TERRAIN_TYPE_WATER);
    else if (item->Tag == TAG_RoadWithoutCollider)
        SetTerrainType(TERRAIN_TYPE_ROAD);
    else if (item->Tag == TAG_GrassWithoutCollider)
        SetTerrainType(TERRAIN_TYPE_GRASS);
    return *this;
}

GridCreator::GridCube& GridCreator::GridCube::WithTopCollider(const ColliderItem* item) {
    const std::uint8_t t = GetTerrainType();
    if (t == TERRAIN_TYPE_WATER || t == TERRAIN_TYPE_ROAD || t == TERRAIN_TYPE_GRASS) return *this;
    // A null item matches none of the tags below and ends up as ground.
    const std::string_view tag = item ? std::string_view(item->Tag) : std::string_view();
    if (tag == TAG_WaterCollider)
        SetTerrainType(TERRAIN_TYPE_WATER);
    else if (tag == TAG_Bridge)
        SetTerrainType(TERRAIN_TYPE_BRIDGE);
    else if (tag == TAG_Garden)
        SetTerrainType(TERRAIN_TYPE_GARDEN);
    else if (tag == TAG_WallOfAir)
        SetTerrainType(TERRAIN_TYPE_WALL_OF_AIR);
    else
        SetTerrainType(TERRAIN_TYPE_GROUND);
    return *this;
}

// ---- Component --------------------------------------------------------------

void GridCreator::Start() {
    // Without a world or an active scene, SavePath becomes BlockCfgPath alone.
    const engine::Scene* scene = engine::World::Current() ? engine::World::Current()->activeScene() : nullptr;
    SavePath = BlockCfgPath + (scene ? scene->name() : std::string());
    if (!Terrain) Terrain = GameObject::Find("terrain");
    if (!Terrain) Log::Error(kNoTerrain);
}

// ---- Bake -------------------------------------------------------------------

void GridCreator::CreateGrid() {
    GameObject* terrain = Terrain.Get();
    if (!terrain) throw BakeError(kNoTerrain);

    Stopwatch watch;
    const std::vector<Collider*> colliders = terrain->GetComponentsInChildren<Collider>(false);
    engine::Bounds bounds;
    std::vector<GameObject*> maskObjects, otherObjects;
    std::vector<Collider*> maskColliders, otherColliders;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        Collider* c = colliders[i];
        // The first box replaces the default one, so the default box has no part in the result.
        if (i == 0)
            bounds = c->bounds();
        else
            bounds.Encapsulate(c->bounds());
        GameObject* go = c->gameObject();
        // The bounds have already grown by now, so a collider on an inactive object can still
        // enlarge the grid although it joins neither group.
        if (!go->activeInHierarchy()) continue;
        const bool mask = go->CompareTag(TAG_GridMask);
        auto& objects = mask ? maskObjects : otherObjects;
        // An object with several colliders is listed once, but each of its colliders is kept,
        // because switching works per collider.
        if (std::find(objects.begin(), objects.end(), go) == objects.end()) objects.push_back(go);
        (mask ? maskColliders : otherColliders).push_back(c);
    }
    Log::Info("Find Bounds: " + std::to_string(watch.ElapsedMilliseconds()) +
              " ms. Bounds = " + engine::ToString(bounds));
    watch.Restart();

    Result result;
    const engine::Vec3 mn = bounds.min(), mx = bounds.max();
    result.StartY = mn.y;
    // Sampling starts slightly above the highest collider and reaches no lower than -0.5. With
    // bounds from -3 to 20, the top is 20.1 and the length 20.6, while LenY below stays the
    // unclipped 23.
    const float yStartTop = std::min(kMaxTop, mx.y + 0.1f);
    const float yLen = yStartTop - std::max(result.StartY, -0.5f);
    result.LenY = mx.y - result.StartY;

    Config& cfg = CreateConfig;
    // The extent is the far corner's coordinate, not the box width: a maximum X of 130 with xLen
    // 200 and Step 0.5 gives 260 cells.
    const float extentX = std::min(mx.x, cfg.xLen), extentZ = std::min(mx.z, cfg.zLen);
    if (!(std::isfinite(cfg.Step) && cfg.Step > 0)) throw BakeError("Step = " + Number(cfg.Step));
    // Built before either count is checked, so the error names both axes whichever one fails.
    const std::string counts =
        "GridCountX = " + CountText(extentX, cfg.Step) + ", GridCountZ = " + CountText(extentZ, cfg.Step);
    const int countX = CountCells(extentX, cfg.Step, counts);
    const int countZ = CountCells(extentZ, cfg.Step, counts);
    result.GridCountX = static_cast<std::uint16_t>(countX);
    result.GridCountZ = static_cast<std::uint16_t>(countZ);
    auto grid = std::make_unique<Grid>(countX, countZ);

    // cfg refers to CreateConfig, so this value stays changed even when the bake fails later.
    cfg.MaxHeightThatCanWalk = WalkableHeight(cfg.Step, cfg.WalkableAngle);
    const float firstX = cfg.StartX + cfg.Step / 2.0f;
    const float firstZ = cfg.StartZ + cfg.Step / 2.0f;

    // Declared before the first switch, so its destructor also puts the colliders back when an
    // exception leaves this method.
    ColliderSwitch colliderSwitch;
    std::vector<std::uint8_t> masks;
    // Without mask objects, masks stays empty, which the loop below reads as "sample every cell".
    if (!maskObjects.empty()) {
        for (Collider* c : otherColliders)
            colliderSwitch.Remember(c);
        for (Collider* c : maskColliders)
            colliderSwitch.Remember(c);
        // With the other group off, the mask pass can only touch mask colliders.
        ColliderSwitch::Off(otherColliders);
        masks = GridMasks(countX, countZ, cfg.Step, firstX, firstZ, yStartTop, yLen);
        // Each collider returns to its own earlier state, so one that was disabled before the bake
        // stays out of the sampling. The mask colliders then go off so that they do not turn into
        // slabs.
        colliderSwitch.Restore(otherColliders);
        ColliderSwitch::Off(maskColliders);
    }

    isFirstError = true;
    std::vector<ColliderItem> colliderList;
    std::vector<GridCube> cubeList;
    engine::Progress progress("sampling cube columns",
                              static_cast<std::uint64_t>(countX) * static_cast<std::uint64_t>(countZ));
    for (int i = 0; i < countX; ++i) {
        progress.Update(static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(countZ));
        for (int j = 0; j < countZ; ++j) {
            std::vector<GridCube>& column = grid->at(i, j);
            // Masks are stored one X row after another. The cast comes first because i * countZ
            // can exceed an int at the largest counts. A masked-out cell keeps an empty column.
            if (masks.empty() || masks[static_cast<std::size_t>(i) * countZ + j]) {
                // Each centre is computed from its index rather than by repeated addition, so
                // rounding errors do not build up. With StartX 0 and Step 0.5, i = 3 gives 1.75.
                const float cx = cfg.StartX + cfg.Step / 2.0f + cfg.Step * static_cast<float>(i);
                const float cz = cfg.StartZ + cfg.Step / 2.0f + cfg.Step * static_cast<float>(j);
                RaycastCubeList(cx, cz, yStartTop, yLen, colliderList, cubeList);
                column.assign(cubeList.begin(), cubeList.end());
            }
            // BuildBlockFile has the same limit, so an oversized column stops the bake instead of
            // a later save.
            if (column.size() > 255) throw BakeError("cubeList.Count = " + std::to_string(column.size()));
            for (const GridCube& cube : column)
                if (cube.TopY() > kMaxTop || cube.TopY() < 0)
                    throw BakeError("TopY = " + Number(cube.TopY()) + ", [" + std::to_string(i) + ", " +
                                    std::to_string(j) + "]");
        }
    }

    progress.Update(static_cast<std::uint64_t>(countX) * static_cast<std::uint64_t>(countZ));
    progress.Finish();
    // The old grid and result stay in place until every column has passed its checks; from here on
    // the new ones replace them.
    CubeArrayMap = std::move(grid);
    CreateResult = result;
    // Kept so that getGridMasks can repeat the mask queries over the same height range.
    _yStartTop = yStartTop;
    _yLen = yLen;
    Log::Info("AllGrid[" + std::to_string(countX) + "," + std::to_string(countZ) +
              "]: " + std::to_string(watch.ElapsedMilliseconds()) + " ms");
    colliderSwitch.RestoreAll();
    // Trimming works on the members, so it has to follow the commit above.
    TrimCubeArrayMap();
}

// Uses the counts in CreateResult, which are the trimmed ones after a bake, and switches no
// colliders itself. Before the first bake the counts are zero and the result is empty.
std::vector<std::uint8_t> GridCreator::getGridMasks(float step, float firstGridX, float firstGridZ) {
    return GridMasks(CreateResult.GridCountX, CreateResult.GridCountZ, step, firstGridX, firstGridZ,
                     _yStartTop, _yLen);
}

std::vector<std::uint8_t> GridCreator::GridMasks(int countX, int countZ, float step, float firstGridX,
                                                 float firstGridZ, float maxfy, float raylen) const {
    std::vector<std::uint8_t> masks(static_cast<std::size_t>(countX) * countZ, 0);
    // The box size follows the configured Step; the step parameter only spaces the centres.
    const float radius = CreateConfig.Step * 0.5f;
    for (int i = 0; i < countX; ++i)
        for (int j = 0; j < countZ; ++j)
            masks[static_cast<std::size_t>(i) * countZ + j] =
                HaveGridMask(firstGridX + static_cast<float>(i) * step,
                             firstGridZ + static_cast<float>(j) * step, maxfy, raylen, radius);
    return masks;
}

// ---- Trimming ---------------------------------------------------------------

bool GridCreator::IsXEmpty(int x) const {
    // The caller must make sure that a grid exists and that x is in range, as TrimCubeArrayMap
    // does.
    for (int z = 0; z < CubeArrayMap->countZ; ++z)
        if (!CubeArrayMap->at(x, z).empty()) return false;
    return true;
}

bool GridCreator::IsZEmpty(int z) const {
    for (int x = 0; x < CubeArrayMap->countX; ++x)
        if (!CubeArrayMap->at(x, z).empty()) return false;
    return true;
}

void GridCreator::TrimCubeArrayMap() {
    if (!CubeArrayMap) return;
    const int oldX = CubeArrayMap->countX, oldZ = CubeArrayMap->countZ;
    // Only the high ends are cut. A cell's world position is StartX plus its index times Step, so
    // removing low rows would shift every remaining cell. Empty rows between filled ones stay for
    // the same reason.
    int lastX = oldX - 1;
    while (lastX >= 0 && IsXEmpty(lastX))
        --lastX;
    int lastZ = oldZ - 1;
    while (lastZ >= 0 && IsZEmpty(lastZ))
        --lastZ;
    if (lastX < 0 || lastZ < 0) return;  // no cube at all
    if (lastX == oldX - 1 && lastZ == oldZ - 1) return;
    Log::Info("DiscardUnreachableGrid: old = [" + std::to_string(oldX) + "," + std::to_string(oldZ) +
              "], new = [" + std::to_string(lastX + 1) + "," + std::to_string(lastZ + 1) + "]");
    auto trimmed = std::make_unique<Grid>(lastX + 1, lastZ + 1);
    // Columns are moved rather than copied, which leaves the old grid hollow until it is replaced
    // below.
    for (int x = 0; x <= lastX; ++x)
        for (int z = 0; z <= lastZ; ++z)
            trimmed->at(x, z) = std::move(CubeArrayMap->at(x, z));
    CubeArrayMap = std::move(trimmed);
    // The counts must match the new grid: if the last filled X row is 349, the count is 350.
    CreateResult.GridCountX = static_cast<std::uint16_t>(lastX + 1);
    CreateResult.GridCountZ = static_cast<std::uint16_t>(lastZ + 1);
}

bool GridCreator::IsInMapRange(int x, int z) const {
    // The null test comes first, so without a grid every coordinate is out of range.
    return CubeArrayMap && x >= 0 && x < CubeArrayMap->countX && z >= 0 && z < CubeArrayMap->countZ;
}

}  // namespace GridEditor
