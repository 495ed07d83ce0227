// The baker's means of inspection: the grid views drawn as editor gizmos,
// their display filter, and the point picker that samples one cell of the
// live scene under a mouse click.

#include <array>

#include "engine/app/Input.h"
#include "engine/log/Log.h"
#include "engine/math/Color.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "tools/world/common/Text.h"
#include "tools/world/static/GridCreator.h"

namespace GridEditor {

using engine::Color;
using engine::Gizmos;
using engine::Vec3;

namespace {

// Region colours by RegionID mod 10: green, blue, red, yellow, cyan, grey,
// white, grey, magenta, black.
constexpr Color kYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr Color kCyan{0, 1, 1, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color kMagenta{1, 0, 1, 1};
constexpr std::array<Color, 10> kPalette = {Color::green(), Color::blue(), Color::red(),   kYellow,
                                            kCyan,          kGrey,         Color::white(), kGrey,
                                            kMagenta,       Color::black()};

// Before any bake the picker samples from the highest storable top down
// to just below the ground.
constexpr float kPickTop = 655.0f;
// The scan therefore ends at 655 - 657 = -2.
constexpr float kPickLen = 657.0f;

}  // namespace

// A cube is hidden by the first test it fails. The region test is on as soon as either bound is
// non-zero, and both ends are included: From 2 and To 4 keep regions 2, 3 and 4. With From above 0
// and To left at 0 the range is empty and nothing passes.
bool GridCreator::CheckShow(const GridCube& cube) const {
    const ShowFilter& f = DisplayFilter;
    if ((f.ShowFromRegionID != 0 || f.ShowToRegionID != 0) &&
        (cube.RegionID < f.ShowFromRegionID || cube.RegionID > f.ShowToRegionID))
        return false;
    // Zero or less turns the height limit off. A cube whose top lies exactly at the limit stays
    // visible.
    if (f.OnlyShowCubeLowerThan > 0 && cube.TopY() > f.OnlyShowCubeLowerThan) return false;
    // The filter's values sit one above the terrain types, so a filter value of 3 selects cubes of
    // type 2.
    if (f.ShowTerrainType != ShowTerrainType::ALL &&
        cube.GetTerrainType() != static_cast<int>(f.ShowTerrainType) - 1)
        return false;
    return true;
}

namespace {

void DrawCubeAt(const GridCreator::GridCube& cube, float x, float z, float step, float sizeRate,
                float heightRate) {
    // A mainland cube becomes a slab hung from its top, whatever its bottom: with TopY 10, step
    // 0.5 and heightRate 0.2 the box is 0.1 thick and centred at 9.95. Other cubes are drawn at
    // their full height from bottom to top.
    if (cube.HaveMask(GridCreator::GridCube::MASK_MAINLAND)) {
        Gizmos::DrawCube(Vec3(x, cube.TopY() - step * heightRate / 2.0f, z),
                         Vec3(step * sizeRate, step * heightRate, step * sizeRate));
    } else {
        Gizmos::DrawCube(Vec3(x, (cube.TopY() + cube.BottomY()) / 2.0f, z),
                         Vec3(step * sizeRate, cube.TopY() - cube.BottomY(), step * sizeRate));
    }
}

}  // namespace

// Both the caller's predicate and the display filter must accept a cube. The place of a box comes
// from its cell indices, so CreateConfig must still hold the start and step of the bake, or the
// boxes drift off the scene.
void GridCreator::ShowGrid(const CheckGridShow& checkCubeShow) {
    if (!CubeArrayMap) return;
    const Config& c = CreateConfig;
    for (int i = 0; i < CubeArrayMap->countX; ++i) {
        for (int j = 0; j < CubeArrayMap->countZ; ++j) {
            for (const GridCube& cube : CubeArrayMap->at(i, j)) {
                if (!checkCubeShow(cube) || !CheckShow(cube)) continue;
                Gizmos::color = kPalette[cube.RegionID % 10];
                DrawCubeAt(cube, c.StartX + c.Step * static_cast<float>(i),
                           c.StartZ + c.Step * static_cast<float>(j), c.Step, GridSizeRate, GridHeightRate);
            }
        }
    }
}

// Marks the columns that hold no cube. They have no height of their own, so a fixed box is drawn,
// centred at 20 and 100 high, from y = -30 to 70. The display filter plays no part here.
void GridCreator::ShowInvalidGrid() {
    if (!CubeArrayMap) return;
    const Config& c = CreateConfig;
    Gizmos::color = Color::red();
    for (int i = 0; i < CubeArrayMap->countX; ++i)
        for (int j = 0; j < CubeArrayMap->countZ; ++j)
            if (CubeArrayMap->at(i, j).empty())
                Gizmos::DrawCube(Vec3(c.StartX + c.Step * static_cast<float>(i), 20.0f,
                                      c.StartZ + c.Step * static_cast<float>(j)),
                                 Vec3(c.Step * GridSizeRate, 100.0f, c.Step * GridSizeRate));
}

// Snaps the clicked point to the centre of its cell with the same formula as RaycastSelectedPoint;
// if the two differed, the boxes would appear beside the column that was sampled. With StartX 0,
// Step 0.5 and x = 3.7 the index is 7 and the centre 3.75.
void GridCreator::ShowSelectedPoint() {
    if (!SelectedCubeList) return;
    const Config& c = CreateConfig;
    const int cellX = static_cast<int>((SelectedPoint.x - c.StartX) / c.Step);
    const int cellZ = static_cast<int>((SelectedPoint.z - c.StartZ) / c.Step);
    const float x = c.StartX + c.Step * static_cast<float>(cellX) + c.Step / 2.0f;
    const float z = c.StartZ + c.Step * static_cast<float>(cellZ) + c.Step / 2.0f;
    Gizmos::color = Color::red();
    for (const GridCube& cube : *SelectedCubeList)
        DrawCubeAt(cube, x, z, c.Step, GridSizeRate, GridHeightRate);
}

void GridCreator::OnDrawGizmos() {
    // Made once and reused, like the views' predicates in the editor.
    static const CheckGridShow all = [](const GridCube&) { return true; };
    static const CheckGridShow mainland = [](const GridCube& c) {
        return c.HaveMask(GridCube::MASK_MAINLAND);
    };
    // The selected-point view is the one case that needs no CubeArrayMap, so it can be used before
    // a bake. A type without a case draws nothing.
    switch (GizmosType) {
        case DrawGizmosType::ShowAllGrid:
            if (CubeArrayMap) ShowGrid(all);
            break;
        case DrawGizmosType::ShowMainlandGrid:
            if (CubeArrayMap) ShowGrid(mainland);
            break;
        case DrawGizmosType::ShowInvalidGrid:
            if (CubeArrayMap) ShowInvalidGrid();
            break;
        case DrawGizmosType::ShowSelectedPoint:
            ShowSelectedPoint();
            break;
    }
}

std::vector<GridCreator::GridCube> GridCreator::RaycastSelectedPoint() {
    // A non-zero _yLen is taken as the sign that a bake has set the vertical range. The picker
    // then scans that same range.
    const bool baked = _yLen != 0;
    const float top = baked ? _yStartTop : kPickTop;
    const float len = baked ? _yLen : kPickLen;
    const Config& c = CreateConfig;
    const float cx = c.StartX +
                     c.Step * static_cast<float>(static_cast<int>((SelectedPoint.x - c.StartX) / c.Step)) +
                     c.Step / 2.0f;
    const float cz = c.StartZ +
                     c.Step * static_cast<float>(static_cast<int>((SelectedPoint.z - c.StartZ) / c.Step)) +
                     c.Step / 2.0f;
    std::vector<ColliderItem> colliderList;
    std::vector<GridCube> cubeList;
    RaycastCubeList(cx, cz, top, len, colliderList, cubeList);
    engine::Log::Info("centerx=" + Number(cx) + ", centerz=" + Number(cz) +
                      ", cubeCount=" + std::to_string(cubeList.size()));
    for (const GridCube& cube : cubeList)
        engine::Log::Info("cube " + Number(cube.TopY()) + ", " + Number(cube.BottomY()));
    return cubeList;
}

// A click counts only in the selected-point view. Without a main camera or a hit, the former point
// and its cubes stay as they were.
void GridCreator::Update() {
    if (!engine::Input::GetMouseButtonDown(0) || GizmosType != DrawGizmosType::ShowSelectedPoint) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(engine::Input::mousePosition()), hit)) return;
    // The point must be stored first, because RaycastSelectedPoint reads the member. An empty
    // result still replaces the former selection.
    SelectedPoint = hit.point;
    SelectedCubeList = RaycastSelectedPoint();
}

}  // namespace GridEditor
