#pragma once
// The device's gyroscope. Headless: there is none unless a test or the
// executable says so; the gravity reading is whatever was set.

#include "engine/math/Math.h"

namespace engine {

struct Gyroscope {
    static inline bool present = false;      // The device has a gyroscope.
    static inline bool enabled = false;      // Readings are being taken.
    static inline float updateInterval = 0;  // Seconds between readings, as asked.
    static inline Vec3 gravity{0, 0, 0};     // Gravity in the device's frame.

    static void Reset() {
        present = enabled = false;
        updateInterval = 0;
        gravity = Vec3(0, 0, 0);
    }
};

}  // namespace engine
