/*
 * Registers the animator component by name exactly once, even if several threads race here.
 */
#include "engine/anim/Animator.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"

namespace engine {

void RegisterAnimatorType() {
    static std::once_flag once;
    std::call_once(once, [] { ComponentTypes::Register<Animator>("Animator"); });
}

}  // namespace engine
