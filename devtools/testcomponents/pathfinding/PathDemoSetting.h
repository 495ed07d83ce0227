#pragma once
// Search settings for demo maps: every terrain type the block format can
// hold (16) with step cost 1 and straightening allowed, no wall penalty.

#include "grid/path/AStar.h"

namespace AStarPathfinding {

inline PathfindingSetting DemoSetting() {
    PathfindingSettingArg arg;
    arg.terrainTypeCount = 16;
    arg.penaltyCoefficientListList.assign(16 * 16, 1);
    arg.allowSmoothListList.assign(16 * 16, true);
    return PathfindingSetting::FromArg(arg);
}

}  // namespace AStarPathfinding
