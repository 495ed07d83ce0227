#pragma once
// The engine's iOS device generations, as scripts compare them. The
// headless host never runs on such a device (it reports Unknown); the names
// are ours: phone and tablet generations in release order, then the
// catch-alls for devices newer than the list.

namespace scriptapi {

enum class IOSDeviceGeneration {
    Unknown = 0,
    Phone1, Phone2, Phone3, Phone4, Phone5, Phone6, Phone7, Phone8, Phone9, Phone10, Phone11, Phone12,
    Tablet1, Tablet2, Tablet3, Tablet4, Tablet5, Tablet6, Tablet7, Tablet8,
    UnknownPhone,
    UnknownTablet,
};

// Constant names in value order, for the script table.
inline constexpr const char* kIOSDeviceGenerationNames[] = {
    "Unknown", "Phone1",  "Phone2",  "Phone3",  "Phone4",  "Phone5",       "Phone6",       "Phone7",
    "Phone8",  "Phone9",  "Phone10", "Phone11", "Phone12", "Tablet1",      "Tablet2",      "Tablet3",
    "Tablet4", "Tablet5", "Tablet6", "Tablet7", "Tablet8", "UnknownPhone", "UnknownTablet",
};
static_assert(sizeof(kIOSDeviceGenerationNames) / sizeof(kIOSDeviceGenerationNames[0]) ==
              static_cast<int>(IOSDeviceGeneration::UnknownTablet) + 1);

}  // namespace scriptapi
