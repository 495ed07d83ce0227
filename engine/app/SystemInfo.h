#pragma once
// The device and system facts the host reads (device classification, reports).
// Headless, so every fact is settable; tests and the executable fill them in.

#include <string>

namespace engine {

struct SystemInfo {
    static inline std::string deviceModel = "Headless";
    static inline std::string graphicsDeviceName = "Headless Renderer";
    static inline int systemMemorySize = 4096;    // MB
    static inline int processorCount = 4;
    static inline int processorFrequency = 2000;  // MHz
    static inline int graphicsMemorySize = 1024;  // MB
    static inline std::string operatingSystem = "Linux";
    // The device can run camera image effects (full-screen passes).
    static inline bool supportsImageEffects = true;

    // Back to the defaults above.
    static void Reset() {
        deviceModel = "Headless";
        graphicsDeviceName = "Headless Renderer";
        systemMemorySize = 4096;
        processorCount = 4;
        processorFrequency = 2000;
        graphicsMemorySize = 1024;
        operatingSystem = "Linux";
        supportsImageEffects = true;
    }
};

}  // namespace engine
