/*
 * Packs the toggles into bits and back. Both arrays must keep the same order, since the index is
 * the bit number.
 */
#include "tools/effects/settings/Settings.h"

namespace Effector {

std::int32_t Settings::GetToggleMask() {
    const bool toggles[] = {IsLooping, ShowHitZone, ShowColliderRange, ShowSelectEnemyRange,
                            SimulateParticleSystem, ActiveKartunEffect};
    std::int32_t mask = 0;
    for (int i = 0; i < 6; ++i)
        if (toggles[i]) mask |= 1 << i;
    // With the defaults, bits 1, 2 and 3 are set: 2 + 4 + 8 = 14.
    return mask;
}

void Settings::ParseToggleMask(std::int32_t mask) {
    bool* toggles[] = {&IsLooping, &ShowHitZone, &ShowColliderRange, &ShowSelectEnemyRange,
                       &SimulateParticleSystem, &ActiveKartunEffect};
    for (int i = 0; i < 6; ++i)
        *toggles[i] = (mask >> i & 1) != 0;
}

}  // namespace Effector
