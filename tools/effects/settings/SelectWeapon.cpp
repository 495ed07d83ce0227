/*
 * Searches the owner's transform tree by name and logs only on a miss.
 */
#include "tools/effects/settings/SelectWeapon.h"

#include "core/scene/TransformUtils.h"
#include "engine/log/Log.h"

namespace Effector {

void SelectWeapon::UpdateWeapon() {
    if (!Utils::TransformUtils::RecursiveFind(transform(), "wuqi")) engine::Log::Info("该模型没找到武器挂点：wuqi");
}

}  // namespace Effector
