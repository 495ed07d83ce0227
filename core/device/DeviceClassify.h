#pragma once
// Sorts the device into a quality tier and a memory level once at start-up,
// from the GPU name, system memory, processor clock and count and graphics
// memory (read from engine::SystemInfo). The scripts may overwrite the levels.

class DeviceClassify {
public:
    static constexpr int QUALITY_LOW = 1;
    static constexpr int QUALITY_MEDIUM = 2;
    static constexpr int QUALITY_HIGH = 3;
    static constexpr int QUALITY_EXTREME = 4;  // only ever set by a script

    static void InitLevel();
    static int CalcMemoryLevel();
    static int CalcQualityLevel();
    static int CalcAndroidQualityLevel();  // 1..3, or -1 for a GPU the table does not know
    static bool IsSimulator();

    static int GetMemoryLevel();
    static void SetMemoryLevel(int level);
    static int GetQualityLevel();
    static void SetQualityLevel(int level);
    static bool IsGraphicsMali();
    static void SetIsGraphicsMali(bool value);
    static bool IsLowLoaded();
    static bool IsAndroid();
    static bool IsiOS();
    static int GetIOSDeviceGeneration();
    static int GetSystemMemory();

    // The platform this build runs on; tests may pose as another to check
    // platform rules.
    enum class DevicePlatform { Android, iOS, Other };
    static void SetPlatform(DevicePlatform platform);

    // Back to the values before InitLevel (2, 2, false, Android); for tests.
    static void ResetLevels();

private:
    static inline int _memeoryLevel = 2;
    static inline int _qualityLevel = 2;
    static inline bool _isGraphicsMali = false;
    static inline DevicePlatform _platform = DevicePlatform::Android;  // This build is the Android build.
};
