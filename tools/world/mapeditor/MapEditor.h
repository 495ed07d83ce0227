#pragma once
// Turns the map editor's hierarchy (editor root named by the map, with
// "PointRoot" and "RegionRoot" below it) into map data.

#include <string>
#include <string_view>

#include "tools/world/mapdata/MapData.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace MapEditor {

class MapEditor {
public:
    static constexpr std::string_view PointRoot = "PointRoot";
    static constexpr std::string_view RegionRoot = "RegionRoot";

    static inline bool UseRelative = false;                    // Positions relative to relativeTrans.
    static inline engine::Transform* relativeTrans = nullptr;  // Frame of relative mode.

    static void SetRelativeTrans(engine::Transform* t) { relativeTrans = t; }
    static bool IsPointRoot(const engine::Transform* t);
    static bool IsRegionRoot(const engine::Transform* t);
    // Failures are logged; the map comes back as far as it was built.
    static MapData ParseMap(engine::GameObject* root);
    static MapElem ParseMapElem(MapData& map, engine::Transform* t);
    static void ParsePoint(MapElem& elem, engine::Transform* t);
    static void ParseRegion(MapElem& elem, engine::Transform* t);
    static std::string GetMapElemName(engine::Transform* t);

private:
    static bool Relative() { return UseRelative && relativeTrans != nullptr; }
};

}  // namespace MapEditor
