#pragma once
// The static grid baker: a component on an object of the scene to bake. It
// samples the colliders below the terrain root cell by cell with box-overlap
// queries, classifies what it finds by the colliders' tags and builds, for
// every cell, a column of solid slabs (cubes) bottom-up. Closed-space
// removal and region numbering then prepare the columns for the game.
//
// Heights are world heights; cubes keep them in hundredths (0 to 655.35).
// Everything runs on the main thread; a bake blocks until it ends.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gizmo/Gizmos.h"
#include "engine/gui/GuiPass.h"
#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Object.h"
#include "grid/files/ByteReader.h"
#include "grid/model/GridCube.h"
#include "tools/world/common/AbstractCube.h"
#include "tools/world/common/CloseSpaceRemover.h"
#include "tools/world/common/CubeGrid.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace GridEditor {

class GridCreator : public engine::GameBehaviour, public engine::GuiDrawer, public engine::GizmoDrawer {
public:
    // ---- Tags that drive the sampling ----
    static constexpr std::string_view TAG_OutDoorGround = "OutDoorGround";
    static constexpr std::string_view TAG_BottomIsGround = "BottomIsGround";
    static constexpr std::string_view TAG_RoadWithoutCollider = "RoadWithoutCollider";
    static constexpr std::string_view TAG_WaterWithoutCollider = "WaterWithoutCollider";
    static constexpr std::string_view TAG_GrassWithoutCollider = "GrassWithoutCollider";
    static constexpr std::string_view TAG_WaterCollider = "WaterCollider";
    static constexpr std::string_view TAG_Bridge = "Bridge";
    static constexpr std::string_view TAG_Garden = "Garden";
    static constexpr std::string_view TAG_WallOfAir = "WallOfAir";
    static constexpr std::string_view TAG_GridMask = "GridMask";
    // Version of the block file this baker writes.
    static constexpr std::uint16_t VERSION = 2;

    // Bake settings.
    struct Config {
        float StartX = 0;                          // World X of the grid's first cell edge.
        float StartZ = 0;                          // World Z of the grid's first cell edge.
        float xLen = 200;                          // Largest X extent baked.
        float zLen = 200;                          // Largest Z extent baked.
        float Step = 0.5f;                         // Cell size in X and Z.
        float WalkableAngle = 60;                  // Steepest walkable slope, degrees; clamped to 5..85.
        float MaxHeightThatCanWalk = 0.86602545f;  // Step * tan(WalkableAngle), recomputed by every bake.
    };

    // Grid size and height range of the last bake.
    struct Result {
        std::uint16_t GridCountX = 0;  // Cells in X.
        std::uint16_t GridCountZ = 0;  // Cells in Z.
        float StartY = 0;              // Lowest Y of the baked colliders.
        float LenY = 0;                // Their height span.
    };

    // One tagged slab found in a column while sampling.
    struct ColliderItem {
        std::string Tag;    // Dominant tag of the slab.
        float TopY = 0;     // Top height.
        float BottomY = 0;  // Bottom height.

        ColliderItem() = default;
        ColliderItem(std::string tag, float top, float bottom)
            : Tag(std::move(tag)), TopY(top), BottomY(bottom) {}
    };

    // States of the column builder.
    enum class ColliderState { NotBegin = 0, WithoutCollider = 1, Ground = 2 };

    // One solid slab of a cell. Heights are kept in hundredths only.
    class GridCube final : public AbstractCube {
    public:
        static constexpr std::uint8_t MASK_INVALID = Brisel::GridCube::MASK_INVALID;
        static constexpr std::uint8_t MASK_MAINLAND = Brisel::GridCube::MASK_MAINLAND;
        static constexpr std::uint8_t MASK_ALWAYS_HIT_BY_CLICK = Brisel::GridCube::MASK_ALWAYS_HIT_BY_CLICK;
        static constexpr std::uint8_t MASK_IGNORE_HIT = Brisel::GridCube::MASK_IGNORE_HIT;
        static constexpr std::uint8_t MASK_TERRAIN_TYPE = Brisel::GridCube::MASK_TERRAIN_TYPE;
        static constexpr int MASK_TERRAIN_TYPE_LIFT_SHIFT_BITS =
            Brisel::GridCube::MASK_TERRAIN_TYPE_LIFT_SHIFT_BITS;
        static constexpr std::uint8_t TERRAIN_TYPE_GROUND = Brisel::GridCube::TERRAIN_TYPE_GROUND;
        static constexpr std::uint8_t TERRAIN_TYPE_BRIDGE = Brisel::GridCube::TERRAIN_TYPE_BRIDGE;
        static constexpr std::uint8_t TERRAIN_TYPE_WATER = Brisel::GridCube::TERRAIN_TYPE_WATER;
        static constexpr std::uint8_t TERRAIN_TYPE_GARDEN = Brisel::GridCube::TERRAIN_TYPE_GARDEN;
        static constexpr std::uint8_t TERRAIN_TYPE_WALL_OF_AIR = Brisel::GridCube::TERRAIN_TYPE_WALL_OF_AIR;
        static constexpr std::uint8_t TERRAIN_TYPE_ROAD = Brisel::GridCube::TERRAIN_TYPE_ROAD;
        static constexpr std::uint8_t TERRAIN_TYPE_GRASS = Brisel::GridCube::TERRAIN_TYPE_GRASS;

        // Raises "topY < 0 || bottomY < 0 || bottomY > topY" for such heights
        // (and for heights that are not numbers).
        GridCube(float topY, float bottomY);
        // Stored values as they are; raises "ushortBottomY > ushortTopY".
        GridCube(std::uint16_t ushortTopY, std::uint16_t ushortBottomY);

        static GridCube Create(float topY, float bottomY) { return GridCube(topY, bottomY); }
        // A cube of zero thickness standing for open ground.
        static GridCube CreateMainLand(float topY);
        static GridCube CreateFromRead(std::uint16_t ushortTopY, std::uint16_t ushortBottomY) {
            return GridCube(ushortTopY, ushortBottomY);
        }

        // Heights read as the stored hundredths / 100 and are written as
        // (int)((v + 0.005) * 100); a value outside 0..655.35 cannot be stored
        // (std::invalid_argument).
        float TopY() const override { return static_cast<float>(_ushortTopY) / 100.0f; }
        void SetTopY(float value) override;
        float BottomY() const override { return static_cast<float>(_ushortBottomY) / 100.0f; }
        void SetBottomY(float value) override;

        // The cover's terrain type (water, road or grass); none changes nothing.
        GridCube& CoveredByWithoutCollider(const ColliderItem* item);
        // The terrain type of the top item, unless a cover already set water,
        // road or grass.
        GridCube& WithTopCollider(const ColliderItem* item);

        bool HaveMask(std::uint8_t bits) const { return HaveMask(Mask, bits); }
        static bool HaveMask(std::uint8_t mask, std::uint8_t bits) { return (mask & bits) != 0; }
        void AddMask(std::uint8_t bits) { Mask = static_cast<std::uint8_t>(Mask | bits); }
        void RemoveMask(std::uint8_t bits) { Mask = static_cast<std::uint8_t>(Mask & ~bits); }
        bool IsValid() const { return !HaveMask(MASK_INVALID); }
        void SetTerrainType(std::uint8_t t) { Mask = static_cast<std::uint8_t>(t * 16 + (Mask & 15)); }
        std::uint8_t GetTerrainType() const { return static_cast<std::uint8_t>(Mask / 16); }

        std::uint16_t RegionID = 0;        // Region number; 0 until the regions are made.
        std::uint8_t Mask = 0;             // Flags (low nibble) and terrain type (high nibble).
        std::uint16_t _ushortTopY = 0;     // Top in hundredths.
        std::uint16_t _ushortBottomY = 0;  // Bottom in hundredths.
    };

    // One member of a region.
    struct CoordAndCube {
        std::uint16_t GridX = 0;   // Column X.
        std::uint16_t GridZ = 0;   // Column Z.
        int IndexOfCubeList = 0;   // Index in the column.
        GridCube* Cube = nullptr;  // The cube.

        CoordAndCube() = default;
        CoordAndCube(std::uint16_t x, std::uint16_t z, int index, GridCube* cube)
            : GridX(x), GridZ(z), IndexOfCubeList(index), Cube(cube) {}
    };
    using Region = std::vector<CoordAndCube>;
    using Grid = CubeGrid<GridCube>;

    // ---- Fields ----
    std::string SavePath;                     // Block file path; set when the component starts.
    engine::Ref<engine::GameObject> Terrain;  // Root whose colliders are baked.
    Config CreateConfig;                      // Bake settings.
    Result CreateResult;                      // Size and height range of the last bake.
    std::unique_ptr<Grid> CubeArrayMap;       // The grid; none before the first bake.
    std::string BlockCfgPath = "Assets/StreamingAssets/blockcfg/";  // Folder of the block files.

    // Fixes SavePath and finds the terrain root (the object named "terrain"
    // when none is set); without one, logs "未找到terrain根结点".
    void Start() override;

    // ---- The bake (static grid) ----
    // Samples the scene into CubeArrayMap. On success the new grid, its
    // counts and its height range are committed together and the grid is
    // trimmed; a failure raises BakeError and leaves grid and result as they
    // were. Colliders switched off for the mask pass are back on either way.
    void CreateGrid();
    // Per cell of the last bake: does its column box touch a mask collider?
    std::vector<std::uint8_t> getGridMasks(float step, float firstGridX, float firstGridZ);
    static bool HaveGridMask(float centerfx, float centerfz, float maxfy, float raylen, float gridRadius);
    // The column of the cell centred at (centerfx, centerfz), bottom-up, in
    // cubeList; both lists are cleared first.
    std::vector<GridCube>& RaycastCubeList(float centerfx, float centerfz, float yStartTop, float yLen,
                                           std::vector<ColliderItem>& colliderList,
                                           std::vector<GridCube>& cubeList);
    // Appends the tagged slabs of the column, top-down, between yStartTop and
    // yStartTop - yLen.
    static std::vector<ColliderItem>& CollectColliders(float centerfx, float centerfz, float yStartTop,
                                                       float yLen, float step,
                                                       std::vector<ColliderItem>& colliderList);
    // The colliders at the highest contact below centerfy within raylen, and
    // the contact height (-1000 and none when nothing is there).
    static std::vector<engine::Collider*> FindDownNeareastTouchByOverlapBox(float centerfx, float centerfz,
                                                                            float centerfy, float raylen,
                                                                            float& firstTouchFy,
                                                                            float gridRadius);
    // The height of the top of the "OutDoorGround" collider between minY and maxY.
    static float FindMainlandByOverlapBox(float centerfx, float centerfz, float maxY, float minY,
                                          float gridRadius);
    static int GetTagPriority(std::string_view tag);
    // The dominant tag: highest priority, the first collider among equals;
    // "" for none.
    static std::string GetTag(const std::vector<engine::Collider*>& colliders);
    static bool ContainTag(const std::vector<engine::Collider*>& colliders, std::string_view tag);
    static std::vector<ColliderItem>& ProcessBottomIsGroundTag(std::vector<ColliderItem>& colliderList);
    static std::vector<ColliderItem>& RemoveUnderZeroItem(std::vector<ColliderItem>& colliderList);
    // Appends the cubes made from the slabs (top-down) to cubeList, top-down.
    std::vector<GridCube>& CreateCubeListByDescendOrder(const std::vector<ColliderItem>& colliderList,
                                                        std::vector<GridCube>& cubeList, float centerfx,
                                                        float centerfz);
    // Cuts empty rows and columns at the high ends of the grid.
    void TrimCubeArrayMap();
    bool IsXEmpty(int x) const;
    bool IsZEmpty(int z) const;

    // ---- Closed spaces and regions ----
    void RemoveClosedSpace();
    // Numbers the regions, largest first, into every cube's RegionID. More
    // than 65535 regions cannot be numbered: BakeError, nothing changed.
    void MakeRegion();
    // The regions, largest first; regions of equal size in the order found.
    std::vector<Region> GetRegions();
    Region GetRegionGrids(const CoordAndCube& start, FlagGrid& flagArrayMap);
    void FindWalkable(FlagGrid& flagArrayMap, Region& result, float centerTopY, int x, int z);
    bool IsInMapRange(int x, int z) const;

    // ---- Block file ----
    // The stored form of a height ((int)((v + 0.005) * 100) in double
    // precision; std::invalid_argument outside 0..655.35) and back.
    static std::uint16_t GetUshortFromFloat(float value);
    static float GetFloatFromUshort(std::uint16_t value);
    static void WriteUShort(Brisel::ByteWriter& bw, std::uint16_t value);
    static std::uint16_t ReadUShort(Brisel::ByteReader& br);

    // What a block file holds.
    struct BlockFileContent {
        float StartX = 0;                    // Header StartX.
        float StartZ = 0;                    // Header StartZ.
        float Step = 0;                      // Cell size.
        float MaxHeightThatCanWalk = 0;      // Walk height.
        std::uint16_t GridCountX = 0;        // Cells in X.
        std::uint16_t GridCountZ = 0;        // Cells in Z.
        std::unique_ptr<Grid> CubeArrayMap;  // The columns.
    };
    // The zip bytes of a block file: one entry named entryName. A column of
    // more than 255 cubes raises "cubeArrayLength != cubeArray.Length".
    static std::vector<std::uint8_t> BuildBlockFile(const Grid& grid, const Config& config,
                                                    const Result& result, const std::string& entryName);
    // Reads the zip bytes of a block file; every failure raises an error
    // naming fileName, a cube whose height exceeds its top raises
    // "ushortBottomY > ushortTopY".
    static BlockFileContent ParseBlockFile(std::span<const std::uint8_t> zipBytes,
                                           const std::string& entryName, const std::string& fileName);
    // Writes the grid to SavePath (under the project folder), replacing the
    // old file only once the whole new one is written.
    void SaveGrid();
    // Replaces the grid, the header fields of CreateConfig and the counts of
    // CreateResult with the file at SavePath, all together and only when the
    // whole file was read.
    void ReadGrid();
    // Logs the histogram of the lowest cube tops.
    void ParseBaseMap();
    // SavePath under the project folder.
    std::filesystem::path SaveFile() const;

    // ---- Statistics, memory report, views, picker and tool panel ----
    struct Statistics {
        int AllCubeCount = 0;          // Cubes in the grid.
        int EmptyGridCount = 0;        // Columns without a cube.
        int RegionCount = 0;           // Distinct region numbers.
        int SmallRegionCount = 0;      // Regions of fewer than 5 cubes.
        int CubeCountInMaxRegion = 0;  // Cubes of the largest region.
        int MainLandCubeCount = 0;     // Mainland cubes.
    };
    // Megabytes (2^20 bytes).
    struct MemoryStatistics {
        float MemoryTotal = 0;        // Sum of the three below.
        float MemoryTerrainArea = 0;  // 8 bytes per cell.
        float MemoryValidGrid = 0;    // 20 bytes per non-empty cell.
        float MemoryCube = 0;         // 36 bytes per cube.
    };
    enum class ShowTerrainType {
        ALL = 0,
        Ground = 1,
        Bridge = 2,
        Water = 3,
        Garden = 4,
        WallOfAir = 5,
        Road = 6,
        Grass = 7
    };
    struct ShowFilter {
        int ShowFromRegionID = 0;         // Lowest region shown (0 and 0: all).
        int ShowToRegionID = 0;           // Highest region shown.
        float OnlyShowCubeLowerThan = 0;  // When positive, tops above it are hidden.
        GridCreator::ShowTerrainType ShowTerrainType =
            GridCreator::ShowTerrainType::ALL;  // Terrain type shown.
    };
    enum class DrawGizmosType {
        ShowAllGrid = 0,
        ShowMainlandGrid = 1,
        ShowInvalidGrid = 2,
        ShowSelectedPoint = 3
    };
    using CheckGridShow = std::function<bool(const GridCube&)>;

    static constexpr std::string_view kReportFile = "阻挡内存占用统计.csv";
    static constexpr std::string_view kUserGuideFolder = "Assets/Tools/GridCreator/Editor/UserGuide/";

    engine::Vec3 SelectedPoint{0.0f};                         // Last picked point.
    std::optional<std::vector<GridCube>> SelectedCubeList;    // Cubes sampled there; none before a pick.
    DrawGizmosType GizmosType = DrawGizmosType::ShowAllGrid;  // Which view the gizmos draw.
    float GridSizeRate = 0.6f;                                // Drawn box width as a fraction of Step.
    float GridHeightRate = 0.1f;                    // Drawn mainland box height as a fraction of Step.
    MemoryStatistics MemoryUsage;                   // Estimate of the last bake, load or report.
    Statistics StatisticsResult;                    // Counts of the last bake, load or report.
    ShowFilter DisplayFilter;                       // Filter of the grid views.
    bool EnableTerrain = true;                      // Terrain shown (tool panel button 3).
    int UserGuideIndex = 0;                         // Guide page shown.
    int LastGuideIndex = -1;                        // Page the cache holds.
    std::optional<std::vector<std::string>> files;  // Guide files (project-relative); listed once.
    struct GuideCache {
        std::optional<std::string> text;  // A text page, UTF-8.
        bool picture = false;             // A picture has been put in the cache (nothing here loads one).
    } cache;                              // Content of the current guide page.

    static Statistics statistics(const Grid* cubeArrayMap);
    static MemoryStatistics evaluateMemoryStatistics(const Grid* cubeArrayMap, const Statistics& statistics);
    void DoStatistics();
    static float toM(std::int64_t bytes);
    void LogMemoryUsage() const;
    // Writes the memory report of every block file in BlockCfgPath, then
    // reads the current scene's file back.
    void StatisticsAllScene();
    void PrepareUserGuide();
    void DrawUserGuide();
    void ShowGrid(const CheckGridShow& checkCubeShow);
    void ShowInvalidGrid();
    void ShowSelectedPoint();
    bool CheckShow(const GridCube& cube) const;
    // Samples the live scene in the cell under SelectedPoint, bottom-up.
    std::vector<GridCube> RaycastSelectedPoint();
    // Button i of the tool panel: x 10, y 10 + 60 i, 180 x 40.
    static bool GUIButton(int i, std::string_view name);

    void Update() override;
    void OnGUI() override;
    void OnDrawGizmos() override;

    // Sees every box query of the sampling (centre, half extents), for
    // measuring what a bake asks of the physics world. None by default.
    static inline std::function<void(const engine::Vec3& center, const engine::Vec3& halfExtents)>
        BoxQueryObserver;

    float yStartTop() const { return _yStartTop; }
    float yLen() const { return _yLen; }

private:
    std::vector<std::uint8_t> GridMasks(int countX, int countZ, float step, float firstGridX,
                                        float firstGridZ, float maxfy, float raylen) const;

    float _yStartTop = 0;      // Top of the sampled height range of the last bake.
    float _yLen = 0;           // Height of that range.
    bool isFirstError = true;  // The without-collider warning has not been logged in this bake.
};

}  // namespace GridEditor
