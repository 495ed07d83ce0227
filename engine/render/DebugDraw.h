#pragma once
// Debug lines: headless, every request is recorded with the time it was made
// so tests and tools can read what would be on screen.

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

struct DebugLine {
    Vec3 start{0.0f};       // World start point.
    Vec3 end{0.0f};         // World end point.
    Color color;            // Line colour.
    float duration = 0.0f;  // Seconds it stays visible; 0 for one frame.
    bool depthTest = true;  // Hidden behind closer geometry.
    float madeAt = 0.0f;    // Scaled time when it was drawn.
};

class Debug {
public:
    static void DrawLine(const Vec3& start, const Vec3& end, const Color& color = Color::white(),
                         float duration = 0.0f, bool depthTest = true);
    static void DrawRay(const Vec3& start, const Vec3& dir, const Color& color = Color::white(),
                        float duration = 0.0f, bool depthTest = true) {
        DrawLine(start, start + dir, color, duration, depthTest);
    }
    // Lines still visible at the current time (expired ones are dropped).
    static const std::vector<DebugLine>& Lines();
    static void ClearLines();
};

}  // namespace engine
