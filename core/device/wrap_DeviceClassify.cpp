/*
 * Registers the device levels with Lua, so that scripts can read them and overwrite them through
 * the setters. Everything bound is static or a constant, so an object built by the script's
 * constructor holds no state of its own.
 */
#include "core/device/DeviceClassify.h"
#include "core/wrap_Core.h"
#include "engine/lua/Class.h"

// SetPlatform, ResetLevels and IsSimulator are left unbound as well: scripts can ask for the
// platform but not change it. The strings are the names scripts use, so renaming one breaks its
// callers.
void BindDeviceClassify(lua_State* L) {
    using namespace engine::lua;
    // InitLevel and the Calc operations are start-up's, not the scripts'.
    Class<DeviceClassify>(L, "DeviceClassify")
        .ctor<Args<>>()
        .constant("QUALITY_LOW", DeviceClassify::QUALITY_LOW)
        .constant("QUALITY_MEDIUM", DeviceClassify::QUALITY_MEDIUM)
        .constant("QUALITY_HIGH", DeviceClassify::QUALITY_HIGH)
        .constant("QUALITY_EXTREME", DeviceClassify::QUALITY_EXTREME)
        .staticMethod<&DeviceClassify::GetMemoryLevel>("GetMemoryLevel")
        .staticMethod<&DeviceClassify::SetMemoryLevel>("SetMemoryLevel")
        .staticMethod<&DeviceClassify::GetQualityLevel>("GetQualityLevel")
        .staticMethod<&DeviceClassify::SetQualityLevel>("SetQualityLevel")
        .staticMethod<&DeviceClassify::IsGraphicsMali>("IsGraphicsMali")
        .staticMethod<&DeviceClassify::SetIsGraphicsMali>("SetIsGraphicsMali")
        .staticMethod<&DeviceClassify::IsLowLoaded>("IsLowLoaded")
        .staticMethod<&DeviceClassify::IsAndroid>("IsAndroid")
        .staticMethod<&DeviceClassify::IsiOS>("IsiOS")
        .staticMethod<&DeviceClassify::GetIOSDeviceGeneration>("GetIOSDeviceGeneration")
        .staticMethod<&DeviceClassify::GetSystemMemory>("GetSystemMemory")
        .finish();
}
