#pragma once
// Debug markers of the grid's ray casts and searches: points marked while
// one kind of point is being debugged. This small recorder keeps the
// markers' names, positions and colours; the kinds are those of the shared
// marker drawing (Utils::DrawCurveUtils), which is to draw them later with
// the call sites unchanged.

#include <string>
#include <vector>

#include "core/DrawCurveUtils.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace Brisel {

using EDrawPointType = Utils::DrawCurveUtils::EDrawPointType;

struct GridMarker {
    EDrawPointType type;    // Kind of point it was added for.
    std::string name;       // Name postfix, e.g. "3_4" or "result".
    engine::Vec3 position;  // World position.
    engine::Color color;    // Marker colour.
};

class GridMarkers {
public:
    static bool IsEnabled(EDrawPointType type) { return type != EDrawPointType::None && type == selected; }
    // Selecting another type drops the markers of the current one.
    static void SetEnabled(EDrawPointType type);
    static void Add(EDrawPointType type, std::string name, const engine::Vec3& pos,
                    const engine::Color& color = engine::Color::blue());
    static void Clear(EDrawPointType type);

    static inline EDrawPointType selected = EDrawPointType::None;  // The one type being debugged.
    static inline std::vector<GridMarker> markers;                 // Markers in the order added.
};

}  // namespace Brisel
