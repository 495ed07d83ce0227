#include "tools/effects/tree/HitZoneType.h"

namespace Effector {
namespace {
constexpr std::string_view kNames[] = {"Self",   "LockedTarget", "Cube",      "Cylinder", "Caster",
                                       "Sender", "Ring",         "FullScene", "SfxSelf"};
}  // namespace

std::string_view HitZoneTypeName(HitZoneType type) {
    const auto i = static_cast<std::int32_t>(type);
    return i >= 0 && i < static_cast<std::int32_t>(std::size(kNames)) ? kNames[i] : std::string_view();
}

std::optional<HitZoneType> ParseHitZoneType(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (kNames[i] == name) return static_cast<HitZoneType>(i);
    return std::nullopt;
}

}  // namespace Effector
