/*
 * Casts rays through the grid's columns of slabs and reports whether and where they hit. Each
 * public cast picks a slab test and hands it to one of two shared casts: one reads static slabs,
 * the other the merged columns the scene returns. Both turn the input into a Segment, drop rays
 * that are unusable or off the map, then test a single cell directly or walk from cell to cell.
 * Every test result passes through Answers or ends the walk as a hit. The ClickGround, Camera,
 * Skill and Arrange casts write the shared drawPointType, so they must not overlap on one object.
 */
#include "grid/move/GridRaycast.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "grid/model/GridScene.h"

namespace Brisel {

using engine::Vec3;

namespace {

constexpr float kMaxRayLength = 1000.0f;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A length of exactly 1000 is accepted. NaN compares false and gets through here, so MakeSegment
// has to test for finite values as well.
void CheckLength(float lengthOfRay) {
    if (lengthOfRay > kMaxRayLength) throw std::invalid_argument("raylength > 1000");
}

// Sets the marker type for the duration of one cast, also when it throws.
class DrawTypeScope {
public:
    DrawTypeScope(EDrawPointType& slot, EDrawPointType type) : slot_(slot) { slot_ = type; }
    ~DrawTypeScope() { slot_ = EDrawPointType::None; }
    DrawTypeScope(const DrawTypeScope&) = delete;
    DrawTypeScope& operator=(const DrawTypeScope&) = delete;

private:
    EDrawPointType& slot_;
};

// The answers of the slab tests, carried from slab to slab and cell to cell.
struct Answers {
    bool pending = false;  // A Keep4Backtrace candidate is held in `point`.
    Vec3 point;            // The cast's result so far.

    // True when the answer ends the cast.
    bool Take(GridRaycast::EHitResult r, const Vec3& p) {
        // Tests run from the top slab down and cell after cell, so `pending` spans an unbroken run
        // of Keep4Backtrace answers. For example Keep(A), Keep(B), Backtrace(C) ends the cast at
        // A, while Keep(A), None, Backtrace(C) ends it at C.
        switch (r) {
            case GridRaycast::EHitResult::None:
                // Only the flag is cleared. `point` keeps its last value, and a walk that ends as
                // a miss still returns it.
                pending = false;
                return false;
            case GridRaycast::EHitResult::Hit:
                // A direct hit wins over a held candidate, so `pending` is not looked at.
                point = p;
                return true;
            case GridRaycast::EHitResult::Keep4Backtrace:
                // The first candidate of a run is kept; later ones are farther along and must not
                // replace it.
                if (!pending) point = p;
                pending = true;
                return false;
            case GridRaycast::EHitResult::Backtrace:
                // Ends the cast at the held candidate when there is one, otherwise at the point of
                // the slab that asked for the backtrace.
                if (!pending) point = p;
                return true;
        }
        return false;
    }
};

// The walk's cell count is bounded by the cells between the two ends, with
// room for one corner step of slack, so rounding can never make it loop on.
long long WalkBound(int gx0, int gz0, int gx1, int gz1) {
    return std::llabs(static_cast<long long>(gx1) - gx0) + std::llabs(static_cast<long long>(gz1) - gz0) + 2;
}

// Cells of a segment lie between its two end cells on both axes; a walk
// that rounding carried beyond the end cell would only test cells past the
// ray's end, so it stops there.
bool PastTarget(const BorderPoint& b, int gx1, int gz1, const Vec3& d) {  // d: end minus start
    return (d.x > 0 && b.gridX > gx1) || (d.x < 0 && b.gridX < gx1) || (d.z > 0 && b.gridZ > gz1) ||
           (d.z < 0 && b.gridZ < gz1);
}

// One cast's segment: normalised direction, end point and end cells.
struct Segment {
    Vec3 start;          // Where the ray starts.
    Vec3 d;              // Unit direction.
    Vec3 end;            // start + d * length.
    int gx0, gz0;        // Cell of the start.
    int gx1, gz1;        // Cell of the end.
    int countX, countZ;  // Map size in cells.

    // False for a segment that lies wholly beside or above/below the map.
    bool TouchesMap() const {
        return !((gx0 < 0 && gx1 < 0) || (gx0 >= countX && gx1 >= countX) || (gz0 < 0 && gz1 < 0) ||
                 (gz0 >= countZ && gz1 >= countZ) ||
                 (start.y < StaticMap::MIN_Y && end.y < StaticMap::MIN_Y) ||
                 (start.y > StaticMap::MAX_Y && end.y > StaticMap::MAX_Y));
    }
    // Holds for vertical rays too, which keeps them out of WalkColumns, where the horizontal
    // direction is a divisor.
    bool OneCell() const { return gx0 == gx1 && gz0 == gz1; }
};

// The segment of a cast, or none when the start, direction or length is not
// usable (a miss). Over-long rays raise.
std::optional<Segment> MakeSegment(const StaticMap* mapPtr, const Vec3& start, const Vec3& direction,
                                   float lengthOfRay) {
    CheckLength(lengthOfRay);
    const Vec3 d = engine::Normalize(direction);
    // These checks come before any cell is computed, so NaN or infinity never reaches the
    // conversion from position to grid index.
    if (!Finite(start) || !Finite(direction) || !std::isfinite(lengthOfRay) || d == Vec3(0))
        return std::nullopt;
    const StaticMap& map = *mapPtr;
    const float step = map.step();
    // The braces fill the members by position, so the order of the fields in Segment must stay in
    // step with this list. The four zeros are the cells set just below, once `end` is known.
    Segment s{
        start, d, start + d * lengthOfRay, 0, 0, 0, 0, map.collider.gridCountX, map.collider.gridCountZ};
    s.gx0 = GetGridByPosition(start.x, step);
    s.gz0 = GetGridByPosition(start.z, step);
    s.gx1 = GetGridByPosition(s.end.x, step);
    s.gz1 = GetGridByPosition(s.end.z, step);
    return s;
}

// Walks the cells the segment crosses after its start cell, bounded, and
// hands each column to `column(border, fromY, toY)`, which returns true when
// it ended the cast. Leaving the map or its height range, or passing the end
// cell, ends the walk as a miss with `answers.point`.
template <class Column>
std::pair<bool, Vec3> WalkColumns(const StaticMap& map, const Segment& s, const Answers& answers,
                                  bool debugDrawCurve, EDrawPointType drawPointType, Column column) {
    Line2DIterator walk(map.step(), s.start.x, s.start.z, s.end.x, s.end.z);
    const Vec3& d = s.d;
    const bool alongX = std::fabs(d.x) > std::fabs(d.z);
    // Height change per unit along the longer horizontal axis. The end cells differ, so that axis
    // is not zero. For d = (0.8, -0.6, 0) the slope is -0.75, and moving one unit in x lowers a
    // height of 10 to 9.25.
    const float slope = d.y / (alongX ? d.x : d.z);
    float px = s.start.x, pz = s.start.z, yp = s.start.y;
    for (long long left = WalkBound(s.gx0, s.gz0, s.gx1, s.gz1); left > 0 && walk.MoveNext(); --left) {
        const BorderPoint b = walk.Current();
        // Leaving the map counts only in the direction of travel. A ray that starts outside and
        // heads inwards keeps walking, so `column` can also be handed cells off the map on the way
        // in.
        if ((b.gridX < 0 && d.x < 0) || (b.gridX >= s.countX && d.x > 0) || (b.gridZ < 0 && d.z < 0) ||
            (b.gridZ >= s.countZ && d.z > 0) || PastTarget(b, s.gx1, s.gz1, s.end - s.start))
            return {false, answers.point};
        const float y = yp + slope * (alongX ? b.localX - px : b.localZ - pz);
        if (debugDrawCurve)
            GridMarkers::Add(drawPointType, fmt::format("{}_{}", b.gridX, b.gridZ),
                             Vec3(b.localX, y, b.localZ));
        // The sign of d.y matters here as well: a ray that starts above MAX_Y but descends goes on
        // until it comes into range.
        if ((y < StaticMap::MIN_Y && d.y < 0) || (y >= StaticMap::MAX_Y && d.y > 0))
            return {false, answers.point};
        if (column(b, yp, y)) return {true, answers.point};
        // The border and its height become the start of the next span, so consecutive spans join
        // without a gap in height.
        px = b.localX;
        pz = b.localZ;
        yp = y;
    }
    return {false, answers.point};
}

}  // namespace

GridRaycast::GridRaycast(GridScene& scene_) : scene(scene_) {}

// Accepts the bounds in either order and includes both, so callers can pass the span of a rising
// or a falling ray unchanged.
bool GridRaycast::IsBetween(float x, float min, float max) {
    return (x >= min && x <= max) || (x >= max && x <= min);
}

// Solves for the ray parameter by height when the ray is steep enough and hitY lies in the span.
// From (0,10,0) along (0.6,-0.8,0) with hitY 2, t = -8 / -0.8 = 10 and the point is (6,2,0).
// Otherwise the border on the longer horizontal axis gives t, and the point then has the ray's own
// height there, not hitY. With no horizontal part either, t stays 0 and the start is returned.
Vec3 GridRaycast::GetHitPoint(const Vec3& start, const Vec3& direction, float currentY, float nextY,
                              float hitY, float borderX, float borderZ) {
    float t = 0;
    if (std::fabs(direction.y) > 0.01f && IsBetween(hitY, currentY, nextY))
        t = (hitY - start.y) / direction.y;
    else if (std::fabs(direction.x) > std::fabs(direction.z))
        t = (borderX - start.x) / direction.x;
    else if (direction.z != 0)
        t = (borderZ - start.z) / direction.z;
    return start + direction * t;
}

// Tests the span from `current` to `next` against the heights lo to hi. With lo 2 and hi 5,
// falling from 7 to 4 hits at 5, falling from 7 to 6 misses, falling from 4 to 3 hits at 4 because
// the ray is already inside the band, and rising from 1 to 3 hits the underside at 2.
GridRaycast::EHitResult GridRaycast::BandHit(const Vec3& start, const Vec3& d, float current, float next,
                                             float borderX, float borderZ, float lo, float hi, bool lowest,
                                             Vec3& hitPoint) const {
    auto hitAt = [&](float h) {
        hitPoint = GetHitPoint(start, d, current, next, h, borderX, borderZ);
        return EHitResult::Hit;
    };
    // Level rays take this branch too.
    if (current >= next) {
        if (current > hi) return next <= hi ? hitAt(hi) : EHitResult::None;
        // For the lowest slab a ray already below lo still counts as a hit, so a falling ray
        // cannot pass beneath the bottom of the column.
        return current >= lo || lowest ? hitAt(current) : EHitResult::None;
    }
    if (current < lo) return next >= lo ? hitAt(lo) : EHitResult::None;
    if (current <= hi) return hitAt(current);
    return EHitResult::None;
}

GridRaycast::EHitResult GridRaycast::CheckHitByNormal(const Vec3& start, const Vec3& d, float current,
                                                      float next, float borderX, float borderZ,
                                                      const GridCube& cube, bool, Vec3& hitPoint) const {
    float hi = cube.topY;
    // A mainland slab is reduced to its top surface: lo and hi are equal, and a falling ray below
    // it is caught only if the slab is the lowest one.
    const float lo = cube.IsMainland() ? cube.topY : cube.bottomY;
    // The mask reduces the slab to its lower face. A slab from 0 to 3 with the mask lets a ray
    // falling from 4 to -1 through its top and is hit at 0.
    if (cube.HaveMask(GridCube::MASK_IGNORE_HIT)) hi = lo;
    return BandHit(start, d, current, next, borderX, borderZ, lo, hi, cube.indexOfCubeArray == 0, hitPoint);
}

GridRaycast::EHitResult GridRaycast::CheckHitByCamera(const Vec3& start, const Vec3& d, float current,
                                                      float next, float borderX, float borderZ,
                                                      const GridCube& cube, bool onlyMainland,
                                                      Vec3& hitPoint) const {
    if (!onlyMainland)
        return CheckHitByNormal(start, d, current, next, borderX, borderZ, cube, false, hitPoint);
    // In mainland mode the lowest slab alone decides, and it acts as a floor: a span that reaches
    // down to h or lies wholly below it is a hit.
    if (cube.indexOfCubeArray != 0) return EHitResult::None;
    const float h = cube.IsMainland() ? cube.topY : cube.bottomY;
    if (std::min(current, next) > h) return EHitResult::None;
    hitPoint = GetHitPoint(start, d, current, next, h, borderX, borderZ);
    return EHitResult::Hit;
}

GridRaycast::EHitResult GridRaycast::CheckHitByClickGround(const Vec3& start, const Vec3& d, float current,
                                                           float next, float borderX, float borderZ,
                                                           const GridCube& cube, bool onlyMainland,
                                                           Vec3& hitPoint) const {
    if (!onlyMainland)
        return CheckHitByNormal(start, d, current, next, borderX, borderZ, cube, false, hitPoint);
    const bool mainland = cube.IsMainland();
    const float h = mainland ? cube.topY : cube.bottomY;
    // With the mask the tested range shrinks to the single height h, as it also does for mainland,
    // where h is already the top.
    const float h2 = cube.HaveMask(GridCube::MASK_IGNORE_HIT) ? h : cube.topY;
    const float lowY = std::min(current, next), highY = std::max(current, next);
    const bool falling = current >= next;
    auto at = [&](float y) { return GetHitPoint(start, d, current, next, y, borderX, borderZ); };
    EHitResult r = EHitResult::None;
    // True when the span and the slab's range h to h2 overlap; touching at one height is enough.
    if (h <= highY && h2 >= lowY) {
        if (mainland) {
            hitPoint = at(h2);
            r = EHitResult::Hit;
        } else if (cube.HaveMask(GridCube::MASK_ALWAYS_HIT_BY_CLICK)) {
            // Takes the top when the ray comes from above it, otherwise the height at which this
            // span began.
            hitPoint = at(std::min(current, h2));
            r = EHitResult::Hit;
        } else if (falling && current >= h2) {
            hitPoint = at(h2);
            r = EHitResult::Hit;
        } else if (falling) {
            // The ray's point at height `current`. A level ray has no such
            // parameter; its point at the border it crossed is the same place.
            hitPoint = d.y != 0 ? start + d * ((current - start.y) / d.y) : Vec3(borderX, current, borderZ);
            // The ray came in through the slab's side. Entering less than 0.3 below the top counts
            // as hitting the top: with h2 = 5, 4.8 is a hit, while 4.0 is only kept as a candidate
            // in case the ray goes on to reach the column's base.
            r = h2 - current < 0.3f ? EHitResult::Hit : EHitResult::Keep4Backtrace;
        } else {
            // A rising ray enters through the underside at h if it began below it, otherwise
            // through the side at `current`.
            hitPoint = at(std::max(h, current));
            r = EHitResult::Keep4Backtrace;
        }
    }
    // Reaching the base of the lowest slab ends the cast. This replaces a Keep4Backtrace from the
    // same slab, but a candidate held from an earlier test still takes precedence in
    // Answers::Take.
    if (r != EHitResult::Hit && cube.indexOfCubeArray == 0 && h >= lowY) {
        hitPoint = at(h);
        r = EHitResult::Backtrace;
    }
    return r;
}

GridRaycast::EHitResult GridRaycast::CheckHitBySkill(const Vec3& start, const Vec3& d, float current,
                                                     float next, float borderX, float borderZ,
                                                     const CompositedCube& cube, int index,
                                                     Vec3& hitPoint) const {
    // The merged slab's full height is tested, with no mainland or mask rule. Index 0 stands for
    // the lowest slab, as indexOfCubeArray does in the static tests.
    return BandHit(start, d, current, next, borderX, borderZ, cube.bottomY, cube.topY, index == 0, hitPoint);
}

GridRaycast::EHitResult GridRaycast::CheckHitByArrange(const Vec3& start, const Vec3& d, float current,
                                                       float next, float borderX, float borderZ,
                                                       const CompositedCube& cube, int index,
                                                       Vec3& hitPoint) const {
    return BandHit(start, d, current, next, borderX, borderZ, cube.bottomY, cube.topY, index == 0, hitPoint);
}

std::pair<bool, Vec3> GridRaycast::GetRaycastPoint(const Vec3& start, const Vec3& direction,
                                                   float lengthOfRay, bool onlyMainland, StaticCheck checkHit,
                                                   bool debugDrawCurve) const {
    const std::optional<Segment> seg = MakeSegment(scene.staticMap.get(), start, direction, lengthOfRay);
    if (!seg || !seg->TouchesMap()) return {false, Vec3(0)};
    const StaticMap& map = *scene.staticMap;
    const Vec3& d = seg->d;

    Answers answers;
    answers.point = Vec3(0);
    Vec3 p;
    if (seg->OneCell()) {
        // With both ends in one cell there is no border, so the start stands in for it, and a
        // point worked out from the border comes out as the start itself.
        auto column = map.GetCubeArray(seg->gx0, seg->gz0);
        // The min keeps an empty column from being indexed: nothing is tested and the cast is a
        // miss.
        const std::size_t tested = onlyMainland ? std::min<std::size_t>(1, column.size()) : column.size();
        for (std::size_t k = 0; k < tested; ++k) {
            // Without onlyMainland the order is top down: in a column of three slabs, k = 0 picks
            // index 2.
            const GridCube& c = onlyMainland ? column[0] : column[column.size() - 1 - k];
            const EHitResult r =
                (this->*checkHit)(start, d, start.y, seg->end.y, start.x, start.z, c, onlyMainland, p);
            if (answers.Take(r, p)) return {true, answers.point};
        }
        // A candidate still held here is dropped, since no Backtrace followed to confirm it.
        return {false, Vec3(0)};
    }

    return WalkColumns(
        map, *seg, answers, debugDrawCurve, drawPointType, [&](const BorderPoint& b, float yp, float y) {
            auto column = map.GetCubeArray(b.gridX, b.gridZ);
            // Top down, so that a candidate from an upper slab is already held when the lowest
            // slab answers with Backtrace. The unsigned index is decremented inside the condition,
            // which ends the loop after slab 0 without wrapping.
            for (std::size_t k = column.size(); k-- > 0;) {
                const EHitResult r =
                    (this->*checkHit)(start, d, yp, y, b.localX, b.localZ, column[k], onlyMainland, p);
                if (answers.Take(r, p)) return true;
            }
            return false;
        });
}

std::pair<bool, Vec3> GridRaycast::GetRaycastPointWithDynamicObj(std::int64_t uuid, const Vec3& start,
                                                                 const Vec3& direction, float lengthOfRay,
                                                                 MergedCheck checkHit,
                                                                 bool debugDrawCurve) const {
    const std::optional<Segment> seg = MakeSegment(scene.staticMap.get(), start, direction, lengthOfRay);
    if (!seg) return {false, Vec3(0)};
    if (!seg->TouchesMap()) return {false, seg->end};
    const StaticMap& map = *scene.staticMap;
    const Vec3& d = seg->d;
    Answers answers;
    // A walk that meets nothing returns the far end of the ray with its `false`, where the static
    // cast starts from zero.
    answers.point = seg->end;

    Vec3 p;
    if (seg->OneCell()) {
        CubeArrayPtr column =
            scene.GetGridCubeArray(seg->gx0, seg->gz0, CubeArray::LERP_MIN_HOLE_HEIGHT, uuid);
        // The first hit from the top ends the cast here, so within a single cell the topmost slab
        // that reports a hit gives the point.
        for (int k = column->Count() - 1; k >= 0; --k) {
            const EHitResult r =
                (this->*checkHit)(start, d, start.y, seg->end.y, start.x, start.z, *column->get(k), k, p);
            if (answers.Take(r, p)) return {true, answers.point};
        }
        return {false, Vec3(0)};
    }

    return WalkColumns(
        map, *seg, answers, debugDrawCurve, drawPointType, [&](const BorderPoint& b, float yp, float y) {
            CubeArrayPtr column =
                scene.GetGridCubeArray(b.gridX, b.gridZ, CubeArray::LERP_MIN_HOLE_HEIGHT, uuid);
            bool ended = false;
            for (int k = column->Count() - 1; k >= 0; --k) {
                const EHitResult r =
                    (this->*checkHit)(start, d, yp, y, b.localX, b.localZ, *column->get(k), k, p);
                // Every slab of the column is tested; a lower hit replaces a
                // higher one, so the lowest slab that reports a hit gives the point.
                if (r == EHitResult::Hit) {
                    answers.point = p;
                    ended = true;
                } else if (answers.Take(r, p)) {
                    ended = true;
                }
            }
            return ended;
        });
}

Vec3 GridRaycast::GetRaycastPointByClickGround(const Vec3& start, const Vec3& direction,
                                               const Vec3& playerPos, float lengthOfRay) {
    DrawTypeScope scope(drawPointType, EDrawPointType::ClickGround);
    const bool draw = GridMarkers::IsEnabled(drawPointType);
    if (draw) {
        GridMarkers::Clear(drawPointType);
        GridMarkers::Add(drawPointType, "start", start);
    }
    const StaticMap& map = *scene.staticMap;
    const GridCube* u = map.GetUnderfootingCube(playerPos);
    // True when the slab under playerPos is mainland, or is the lowest one and thinner than the
    // walkable height. With a limit of 1, a lowest slab from 0 to 0.6 qualifies and one from 0 to
    // 2 does not. No slab underfoot gives false. Only the static cast below uses the flag.
    const bool onlyMainland =
        u &&
        (u->IsMainland() || (u->indexOfCubeArray == 0 && u->topY - u->bottomY < map.maxHeightThatCanWalk));
    const auto [hit, point] = ingoreDynamicObjWhenClickGround
                                  ? GetRaycastPoint(start, direction, lengthOfRay, onlyMainland,
                                                    &GridRaycast::CheckHitByClickGround, draw)
                                  : GetRaycastPointWithDynamicObj(0, start, direction, lengthOfRay,
                                                                  &GridRaycast::CheckHitBySkill, draw);
    // A miss yields playerPos, so the caller cannot tell it apart from a hit at that very point.
    if (!hit) return playerPos;
    if (draw) GridMarkers::Add(drawPointType, "result", point, engine::Color::red());
    return point;
}

std::pair<bool, Vec3> GridRaycast::GetRaycastPointByCamera(const Vec3& start, const Vec3& direction,
                                                           float lengthOfRay, bool onlyMainland,
                                                           bool clearDebugCurve) {
    DrawTypeScope scope(drawPointType, EDrawPointType::RaycastByCamera);
    const bool draw = GridMarkers::IsEnabled(drawPointType);
    if (draw) {
        // Passing false for clearDebugCurve leaves the markers of earlier casts in place, so
        // several casts can be seen together.
        if (clearDebugCurve) GridMarkers::Clear(drawPointType);
        GridMarkers::Add(drawPointType, "start", start);
    }
    auto result =
        GetRaycastPoint(start, direction, lengthOfRay, onlyMainland, &GridRaycast::CheckHitByCamera, draw);
    if (result.first && draw) {
        GridMarkers::Add(drawPointType, "result", result.second, engine::Color::red());
        if (const GridCube* lowest = scene.staticMap->GetBottomCube(result.second))
            GridMarkers::Add(drawPointType, fmt::format("height[{},{}]", lowest->topY, lowest->bottomY),
                             result.second, engine::Color::green());
    }
    return result;
}

// Casts from a raised start towards `end` over the merged columns. True means that a slab was met
// on the way; equal points leave no direction and give a miss.
std::pair<bool, Vec3> GridRaycast::GetRaycastPointBySkill(const Vec3& start, float maxAddY, const Vec3& end) {
    DrawTypeScope scope(drawPointType, EDrawPointType::RaycastBySkill);
    // The start is lifted by maxAddY but kept 0.1 under the slab overhead. From height 1 with
    // maxAddY 3 it would be 4; a slab with its bottom at 2.5 lowers that to 2.4, and one at 6
    // leaves it at 4.
    float y = start.y + maxAddY;
    {
        CubeArrayPtr column =
            scene.GetCubeArray(start.x, start.z, CubeArray::LERP_MIN_HOLE_HEIGHT, std::nullopt);
        // Stopping at the first slab above the start relies on cubeArray being ordered from the
        // bottom up; otherwise a lower ceiling could be missed.
        for (const CompositedCube* c : column->cubeArray)
            if (c->bottomY > start.y) {
                y = std::min(y, c->bottomY - 0.1f);
                break;
            }
    }
    const Vec3 raised(start.x, y, start.z);
    const Vec3 line = end - raised;
    const float length = glm::length(line);
    // Checked before the markers are cleared, so a line that is too long throws and leaves the
    // previous drawing intact.
    CheckLength(length);
    const bool draw = GridMarkers::IsEnabled(drawPointType);
    if (draw) {
        GridMarkers::Clear(drawPointType);
        GridMarkers::Add(drawPointType, "start", raised);
    }
    // `line` is passed unnormalised. MakeSegment normalises it, and the separate length makes the
    // segment finish at `end`.
    auto result = GetRaycastPointWithDynamicObj(0, raised, line, length, &GridRaycast::CheckHitBySkill, draw);
    if (result.first && draw) GridMarkers::Add(drawPointType, "result", result.second, engine::Color::red());
    return result;
}

std::pair<bool, Vec3> GridRaycast::GetRaycastPointByArrange(std::int64_t uuid, const Vec3& start,
                                                            const Vec3& direction, float lengthOfRay) {
    DrawTypeScope scope(drawPointType, EDrawPointType::RaycastByArrange);
    const bool draw = GridMarkers::IsEnabled(drawPointType);
    if (draw) {
        GridMarkers::Clear(drawPointType);
        GridMarkers::Add(drawPointType, "start", start);
    }
    // The caller's uuid goes on to the scene's column lookup, where the click and skill casts pass
    // 0.
    auto result = GetRaycastPointWithDynamicObj(uuid, start, direction, lengthOfRay,
                                                &GridRaycast::CheckHitByArrange, draw);
    if (result.first && draw) GridMarkers::Add(drawPointType, "result", result.second, engine::Color::red());
    return result;
}

}  // namespace Brisel
