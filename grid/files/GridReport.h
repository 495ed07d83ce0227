#pragma once
// Plain-text reports of a loaded static map and of a ray cast over it, for
// people debugging maps (the gridtool command prints them).

#include <string>

#include "engine/math/Math.h"
#include "grid/model/StaticMap.h"

namespace Brisel {

class GridScene;

// What the loader read: header values, counts, height range and the slabs per terrain type.
std::string DescribeStaticMap(const StaticMap& map);

// The camera cast (static columns, every slab) of one ray and what it hit.
std::string DescribeCameraRaycast(GridScene& scene, const engine::Vec3& start, const engine::Vec3& direction,
                                  float lengthOfRay);

}  // namespace Brisel
