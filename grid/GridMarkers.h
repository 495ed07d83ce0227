#pragma once
// Debug markers of the grid's ray casts: points marked while one kind of
// point is being debugged. This small recorder keeps the markers' names,
// positions and colours until the shared marker drawing takes them over;
// the call sites stay the same.

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace Brisel {

enum class EDrawPointType {
    None = 0,
    Jump = 1,
    PathFinding = 2,
    ClickGround = 3,
    RaycastByCamera = 4,
    RaycastBySkill = 5,
    RaycastByArrange = 6
};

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
