#pragma once
// The screen the host renders to. Headless, so every fact is settable; the
// safe area follows the screen size until something sets it.

#include <optional>

namespace engine {

enum class ScreenOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation
};

// Screen timeout values for Screen::sleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

struct ScreenRect {
    float x = 0;       // Left edge in pixels.
    float y = 0;       // Bottom edge in pixels.
    float width = 0;   // In pixels.
    float height = 0;  // In pixels.
    bool operator==(const ScreenRect&) const = default;
};

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    static inline float dpi = 160.0f;
    static inline ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    static inline int sleepTimeout = SleepTimeout::SystemSetting;

    // The part of the screen not covered by notches or rounded corners.
    static ScreenRect safeArea() {
        return safeArea_ ? *safeArea_
                         : ScreenRect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    }
    static void SetSafeArea(const ScreenRect& rect) { safeArea_ = rect; }
    static void ClearSafeArea() { safeArea_.reset(); }

    static void Reset() {
        width = 1280;
        height = 720;
        dpi = 160.0f;
        orientation = ScreenOrientation::LandscapeLeft;
        sleepTimeout = SleepTimeout::SystemSetting;
        safeArea_.reset();
    }

private:
    static inline std::optional<ScreenRect> safeArea_;  // Unset: the whole screen.
};

}  // namespace engine
