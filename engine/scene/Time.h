#pragma once
// The clocks of the current world, read by game code. Scaled times follow
// timeScale; unscaled and real times do not. During the fixed steps `time`
// and `deltaTime` read the fixed-step clock.

#include <functional>

namespace engine {

class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);  // > 0; others are reported and ignored
    static float timeScale();
    static void SetTimeScale(float scale);  // >= 0; negatives are reported and ignored
    static int frameCount();
    static float timeSinceLevelLoad();
    // The same in double precision, for values that must not lose
    // resolution over a long session (wave offsets).
    static double timeSinceLevelLoadAsDouble();
    static float realtimeSinceStartup();
    // Seconds from an arbitrary origin; the default is a steady clock. Tests
    // install a fake one. Applies to the current world.
    static void SetRealtimeClock(std::function<double()> clock);
};

// Frame pacing and screen settings: recorded for the platform and for scripts.
struct FrameSettings {
    static inline int targetFrameRate = -1;  // -1: platform default.
    static inline int vSyncCount = 1;        // Vertical blanks per frame; 0 = off.
    static inline int sleepTimeout = -2;     // Seconds; -1 never sleep, -2 system setting.
};

}  // namespace engine
