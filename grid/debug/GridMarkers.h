#pragma once
// Debug markers of the grid's ray casts and searches: points marked while
// one kind of point is being debugged. The markers are the shared marker
// cubes (Utils::DrawCurveUtils); this layer only makes the calls safe from
// any thread. Scene objects belong to the main thread, so a call from
// another thread (a background search, say) is handed to the main thread's
// queue and takes effect when the frame drains it; the selected kind is
// checked there too.

#include <string>

#include "core/scene/DrawCurveUtils.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace Brisel {

using EDrawPointType = Utils::DrawCurveUtils::EDrawPointType;

class GridMarkers {
public:
    // Off the main thread the selection cannot be read safely; any kind but
    // None answers true there and the main thread decides when it adds.
    static bool IsEnabled(EDrawPointType type);
    // Selecting another kind destroys the markers of the current one.
    static void SetEnabled(EDrawPointType type);
    // A marker cube "Cube_" + name at pos (scale 0.1 unless given).
    static void Add(EDrawPointType type, std::string name, const engine::Vec3& pos,
                    const engine::Color& color = engine::Color::blue(),
                    const engine::Vec3& scale = engine::Vec3(0.1f));
    static void Clear(EDrawPointType type);

    // True on the thread that started the program (the engine's main thread).
    static bool OnMainThread();
};

}  // namespace Brisel
