/*
 * Generates nothing: drops the reference in `go` and returns null.
 */
#include "tools/effects/settings/ModelGenInfo.h"

namespace Effector {

engine::GameObject* ModelGenInfo::GenerateModel(std::string_view) {
    go.Reset();
    return nullptr;
}

}  // namespace Effector
