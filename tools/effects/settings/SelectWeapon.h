#pragma once
// The weapon mount check of the runtime container: it looks below its own
// object for the mount point "wuqi" and says when there is none.

#include <string>

#include "engine/scene/GameBehaviour.h"

namespace Effector {

class SelectWeapon : public engine::GameBehaviour {
public:
    std::string weaponPath;  // Set in the editor; not read here.

    // Logs "该模型没找到武器挂点：wuqi" when no object below is named "wuqi".
    void UpdateWeapon();
};

}  // namespace Effector
