/*
 * Draws part of the live grid as gizmo boxes around a point that moves with the object. The point
 * is turned into a cell, the show type picks which columns or objects are visited, and their slabs
 * pass through two helpers that decide a box's extent and drop those that are too low. The scene
 * is fetched anew on each pass and nothing is kept between passes.
 */
#include "grid/debug/GridDebug.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"
#include "grid/model/CoordinateUtils.h"
#include "grid/model/GridScene.h"

namespace Brisel {

using engine::Color;
using engine::Gizmos;
using engine::Vec3;

// Indexed by region number modulo 10, so region 13 gets the colour of region 3. Entries 5 and 7
// are the same grey, so those regions look alike.
const Color GridDebug::palette[10] = {
    Color::green(),        {0, 0, 1, 1},   Color::red(),          {1, 0.92f, 0.016f, 1}, {0, 1, 1, 1},
    {0.5f, 0.5f, 0.5f, 1}, Color::white(), {0.5f, 0.5f, 0.5f, 1}, {1, 0, 1, 1},          Color::black(),
};

void GridDebug::OnDrawGizmos() {
    GridScene* scene = LiveScene ? LiveScene() : nullptr;
    if (!scene || !scene->staticMap) return;
    Draw(*scene, transform()->TransformPoint(offset));
}

// Turns a top and bottom into the centre and size the gizmo call needs: 3 and 1 give a centre of 2
// and a height of 2. Only the top is held against minY, so a box straddling that height is drawn
// whole.
void GridDebug::Box(float x, float z, float top, float bottom, float width) const {
    if (top < minY) return;
    Gizmos::DrawCube(Vec3(x, (top + bottom) / 2, z), Vec3(width, top - bottom, width));
}

// Mainland slabs become a thin sheet hung from their top, with or without onlyGround: top 5 and
// thickness 0.1 give a box from 4.9 to 5. For the plates of onlyGround, minY is compared with the
// plate's top, not the slab's.
void GridDebug::Slab(float x, float z, std::uint8_t mask, float top, float bottom, float mainlandThickness,
                     float width) const {
    if (GridCube::HaveMask(mask, GridCube::MASK_MAINLAND))
        Box(x, z, top, top - mainlandThickness, width);
    else if (onlyGround)
        Box(x, z, bottom + 0.2f, bottom, width);
    else
        Box(x, z, top, bottom, width);
}

void GridDebug::Draw(GridScene& scene, const Vec3& c) const {
    const StaticMap& map = *scene.staticMap;
    const float step = map.step();
    const float width = gridSizeRate * step;
    const int cx = scene.GetGridByPosition(c.x), cz = scene.GetGridByPosition(c.z);
    switch (showType) {
        case ShowType::Static:
        case ShowType::Invalid: {
            // The quotient of the two floats as a float (a radius of 2 over
            // a step of 0.2 is 10 cells), then in double and clamped to the
            // map, so that a point far off it or an odd radius (negative,
            // NaN, huge) gives an empty or bounded range instead of an
            // overflow.
            const double cells = std::floor(static_cast<double>(radius / step));
            // NaN fails the comparison as well, so it ends up as 0 and gives an empty range.
            const double r = cells >= 0 ? cells : 0;
            // Gives a half-open cell range. Centre 50, reach 10 and 55 cells yield 40 to 55, with
            // 55 excluded; centre -30 yields 0 to 0, so nothing is visited.
            const auto span = [r](int c, int count) {
                const auto clampTo = [count](double v) {
                    return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(count)));
                };
                return std::pair<int, int>(clampTo(c - r), clampTo(c + r));
            };
            const auto [x0, x1] = span(cx, map.collider.gridCountX);
            const auto [z0, z1] = span(cz, map.collider.gridCountZ);
            for (int x = x0; x < x1; ++x) {
                for (int z = z0; z < z1; ++z) {
                    const float px = scene.GetPositionByGrid(x), pz = scene.GetPositionByGrid(z);
                    auto column = map.GetCubeArray(x, z);
                    if (showType == ShowType::Static) {
                        for (const GridCube& cube : column) {
                            if (!cube.IsValid()) continue;
                            Gizmos::color = palette[cube.regionID % 10];
                            Slab(px, pz, cube.mask, cube.topY, cube.bottomY, gridHeightRate, width);
                        }
                        continue;
                    }
                    // A column whose first slab is valid is no hole. The others are looked up
                    // again through the scene, and only those that yield no cubes there are
                    // marked, by a red box 50 high centred on the point's height.
                    if (!column.empty() && column[0].IsValid()) continue;
                    CubeArrayPtr merged = scene.GetGridCubeArray(x, z, 2.0f, std::nullopt);
                    if (merged->Count() == 0) {
                        Gizmos::color = Color::red();
                        Box(px, pz, c.y + 25, c.y - 25, width);
                    }
                }
            }
            break;
        }
        case ShowType::Point: {
            const float px = scene.GetPositionByGrid(cx), pz = scene.GetPositionByGrid(cz);
            auto column = map.GetCubeArray(cx, cz);
            // A column without a valid first slab shows as a red pole rising 50 from the point.
            if (column.empty() || !column[0].IsValid()) {
                Gizmos::color = Color::red();
                Box(px, pz, c.y + 50, c.y, width);
                break;
            }
            // Colours follow the order of the valid slabs, not their region, so that stacked slabs
            // of one region can be told apart.
            int drawn = 0;
            for (const GridCube& cube : column) {
                if (!cube.IsValid()) continue;
                Gizmos::color = palette[drawn++ % 10];
                Slab(px, pz, cube.mask, cube.topY, cube.bottomY, step * gridHeightRate, width);
            }
            break;
        }
        case ShowType::DynamicCollider: {
            Gizmos::color = palette[1];
            for (const auto& object : scene.dynamicObjects.All()) {
                // The distance is three-dimensional and measured to the object's position, so a
                // wide shape reaching into the radius from outside is not drawn. Written as a
                // negated test, it also skips objects whose distance is NaN.
                if (!(glm::distance(object->position, c) <= radius)) continue;
                const DynamicCollider& shape = *object->collider;
                // Shapes have their own cell size, which may differ from the map's, so both
                // spacing and box width use it.
                const float s = shape.collider.step;
                for (int i = 0; i < shape.collider.gridCountX; ++i)
                    for (int j = 0; j < shape.collider.gridCountZ; ++j) {
                        const Vec3 p = CoordinateUtils::ToWorldSpace(
                            s * i + shape.anchor.x, s * j + shape.anchor.z, object->position.x,
                            object->position.z, object->radiansAngle);
                        // Heights are shifted so that the anchor lies at the object's position.
                        // Boxes are drawn directly, so onlyGround has no effect on them.
                        for (const DynamicCube& cube : shape.collider.GetCubeArray(i, j))
                            Box(p.x, p.z, object->position.y + (cube.topY - shape.anchor.y),
                                object->position.y + (cube.bottomY - shape.anchor.y), gridSizeRate * s);
                    }
            }
            break;
        }
    }
}

}  // namespace Brisel
