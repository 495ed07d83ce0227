/*
 * Registers six component types under script-visible names and binds one of them,
 * Utils::EffectNameForUI, to a Lua state as a class with no members of its own. The binding
 * triggers the registration first; a once flag limits that to one run, while the Lua class is
 * built on every call.
 */
#include "ui/sorting/wrap_Sorting.h"

#include <mutex>

#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"
#include "ui/sorting/SortingHelpers.h"

namespace {

void RegisterSortingTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        using engine::ComponentTypes;
        ComponentTypes::Register<UIEffectController>("UIEffectController");
        ComponentTypes::Register<SZUIRenderQueue>("SZUIRenderQueue");
        ComponentTypes::Register<SetSortingOrder>("SetSortingOrder");
        ComponentTypes::Register<DropdownWalkAround>("DropdownWalkAround");
        ComponentTypes::Register<NewUIRenderQueue>("NewUIRenderQueue");
        ComponentTypes::Register<Utils::EffectNameForUI>("Utils.EffectNameForUI");
    });
}

}  // namespace

void BindEffectNameForUI(lua_State* L) {
    using namespace engine::lua;
    RegisterSortingTypes();
    Class<Utils::EffectNameForUI, engine::GameBehaviour>(L, "Utils.EffectNameForUI").finish();
}
