/*
 * Turns hit zone kinds into their file names and back, both directions reading one table.
 */
#include "tools/effects/tree/HitZoneType.h"

#include "tools/effects/tree/EnumNames.h"

namespace Effector {
namespace {
// Indexed by enum value, so the order must follow HitZoneType: value 6 reads "Ring".
constexpr std::string_view kNames[] = {"Self",   "LockedTarget", "Cube",      "Cylinder", "Caster",
                                       "Sender", "Ring",         "FullScene", "SfxSelf"};
}  // namespace

std::string_view HitZoneTypeName(HitZoneType type) { return NameOfValue(kNames, type); }

std::optional<HitZoneType> ParseHitZoneType(std::string_view name) { return ValueOfName<HitZoneType>(kNames, name); }

}  // namespace Effector
