/*
 * Rates the device by matching substrings of the lower-cased GPU name, and falls back to memory,
 * clock and core count when the name is unknown. InitLevel stores the results in static fields;
 * until it runs, the getters return the defaults. Setters overwrite the same fields, so a later
 * InitLevel discards what they stored. The Calc functions store nothing and read the system values
 * afresh.
 */
#include "core/device/DeviceClassify.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/app/SystemInfo.h"
#include "engine/text/Ascii.h"

namespace {

constexpr int kMemoryThresholdMb = 3000;

bool Has(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

bool HasAny(const std::string& text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(), [&](std::string_view p) { return Has(text, p); });
}

// Gives 1 or 3 and no middle level: 2999 MB is 1 and 3000 MB is 3.
int MemoryLevelFor(int memoryMb) {
    return memoryMb < kMemoryThresholdMb ? 1 : 3;
}

// An Adreno missing from the lists gets 1 rather than -1, so it does not reach the fallback on
// memory and clock. A 510 needs more than 1900 MHz for level 2; at exactly 1900 it drops through
// to 1.
int AdrenoLevel(const std::string& gpu, int mhz) {
    if (Has(gpu, "510") && mhz > 1900) return 2;
    if (HasAny(gpu, {"530", "540", "512", "630", "616", "640", "680", "618"})) return 3;
    if (Has(gpu, "612")) return 3;
    return 1;
}

// The checks run from specific to general, and the first match decides. An 880 with "mp4" is split
// by clock: 2600 MHz gives 3, 2400 gives 2 and 2300 gives 1. The bare "mp4" test near the end
// catches models not named above it.
int MaliTLevel(const std::string& gpu, int mhz) {
    if (Has(gpu, "880")) {
        if (Has(gpu, "mp12") || !Has(gpu, "mp4")) return 1;
        if (mhz > 2500) return 3;
        if (mhz > 2300) return 2;
        return 1;
    }
    if (HasAny(gpu, {"830", "760"})) return 2;
    if (Has(gpu, "860")) return Has(gpu, "mp1") ? 1 : 2;
    if (Has(gpu, "628")) return 2;
    if (Has(gpu, "mp4")) return 2;
    return -1;
}

// Returns -1 for a model not listed, for example "mali-g52", which leaves the decision to the
// fallback.
int MaliGLevel(const std::string& gpu) {
    if (Has(gpu, "71")) return Has(gpu, "mp20") ? 3 : 2;
    if (HasAny(gpu, {"72", "51", "76"})) return 3;
    return -1;
}

}  // namespace

void DeviceClassify::InitLevel() {
    _memeoryLevel = CalcMemoryLevel();
    _qualityLevel = CalcQualityLevel();
    _isGraphicsMali = Has(engine::AsciiLower(engine::SystemInfo::graphicsDeviceName), "mali");
}

int DeviceClassify::CalcMemoryLevel() {
    return MemoryLevelFor(engine::SystemInfo::systemMemorySize);
}

int DeviceClassify::CalcQualityLevel() {
    // Tested first, so a simulator gets the high level whatever its reported hardware.
    if (IsSimulator()) return 3;
    const int mem = engine::SystemInfo::systemMemorySize;
    const int mhz = engine::SystemInfo::processorFrequency;
    const int cores = engine::SystemInfo::processorCount;
    const int vram = engine::SystemInfo::graphicsMemorySize;
    const int q = CalcAndroidQualityLevel();
    // A known GPU decides alone, except that a medium one with under 3000 MB drops to low: level 2
    // with 2800 MB gives 1, while level 3 with 2800 MB stays 3.
    if (q >= 1) return (q == 2 && mem < kMemoryThresholdMb) ? 1 : q;
    // Reached only for an unknown GPU. With 4000 MB, 512 MB of graphics memory and 6 cores, 2300
    // MHz gives 3 but 2200 gives 2, since that comparison is strict; with 3000 MB, 2200 MHz is
    // enough for 2.
    if (mem <= 2500 || cores < 4) return 1;
    if (mem <= 3500) return mhz >= 2200 ? 2 : 1;
    return (vram >= 512 && mhz > 2200 && cores >= 6) ? 3 : 2;
}

int DeviceClassify::CalcAndroidQualityLevel() {
    const std::string gpu = engine::AsciiLower(engine::SystemInfo::graphicsDeviceName);
    const int mhz = engine::SystemInfo::processorFrequency;
    if (Has(gpu, "adreno")) return AdrenoLevel(gpu, mhz);
    if (Has(gpu, "mali")) {
        if (Has(gpu, "mali-t")) return MaliTLevel(gpu, mhz);
        if (Has(gpu, "mali-g")) return MaliGLevel(gpu);
        // A Mali of neither the T nor the G series is rated low outright, without the fallback.
        return 1;
    }
    if (Has(gpu, "powervr")) return HasAny(gpu, {"7400", "8100"}) ? 3 : -1;
    return -1;
}

bool DeviceClassify::IsSimulator() {
    const std::string model = engine::AsciiLower(engine::SystemInfo::deviceModel);
    const std::string gpu = engine::AsciiLower(engine::SystemInfo::graphicsDeviceName);
    // Model and GPU must both match, so one matching name alone does not make a device a
    // simulator.
    return (Has(model, "mumu") && Has(gpu, "mumu")) || (Has(model, "tencent") && Has(gpu, "angle"));
}

int DeviceClassify::GetMemoryLevel() {
    return _memeoryLevel;
}
void DeviceClassify::SetMemoryLevel(int level) {
    _memeoryLevel = level;
}
int DeviceClassify::GetQualityLevel() {
    return _qualityLevel;
}
// Stored as given, without clamping. IsLowLoaded follows the new value at once, and only the exact
// value QUALITY_LOW counts as low.
void DeviceClassify::SetQualityLevel(int level) {
    _qualityLevel = level;
}
bool DeviceClassify::IsGraphicsMali() {
    return _isGraphicsMali;
}
void DeviceClassify::SetIsGraphicsMali(bool value) {
    _isGraphicsMali = value;
}
bool DeviceClassify::IsLowLoaded() {
    return _qualityLevel == QUALITY_LOW;
}
bool DeviceClassify::IsAndroid() {
    return _platform == DevicePlatform::Android;
}
bool DeviceClassify::IsiOS() {
    return _platform == DevicePlatform::iOS;
}
void DeviceClassify::SetPlatform(DevicePlatform platform) {
    _platform = platform;
}
int DeviceClassify::GetIOSDeviceGeneration() {
    return -1;
}
// Read from the system at each call, so SetMemoryLevel has no effect on it.
int DeviceClassify::GetSystemMemory() {
    return engine::SystemInfo::systemMemorySize;
}

void DeviceClassify::ResetLevels() {
    _memeoryLevel = 2;
    _qualityLevel = 2;
    _isGraphicsMali = false;
    _platform = DevicePlatform::Android;
}
