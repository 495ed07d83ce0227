/*
 * Gives scripts two static loader functions, a collider lookup by name and a private collider load
 * with a completion callback, plus the setting record that the load takes.
 */
#include "grid/wrap_GridLoader.h"

#include "engine/lua/Class.h"
#include "grid/GridLoader.h"

namespace Brisel {

namespace {

// The private load's completion, a script function without arguments.
using PrivateColliderDone = engine::lua::Delegate<struct PrivateColliderDoneTag, void()>;

// Scripts get the shape as an opaque object (or nil); they only test for it.
std::shared_ptr<DynamicCollider> GetDynamicColliderForScripts(const std::string& name) {
    // The cast drops const but shares ownership with the loader's pointer, and a null pointer
    // stays null.
    return std::const_pointer_cast<DynamicCollider>(GridLoader::GetDynamicCollider(name));
}

void LoadPrivateColliderForScripts(engine::GameBehaviour* behaviour, PrivateColliderSetting setting,
                                   PrivateColliderDone done) {
    std::function<void()> call;
    // The callback is optional: without one the loader receives an empty std::function. The lambda
    // holds its own copy of done, so it stays valid after this function returns.
    if (done) call = [done] { done(); };
    GridLoader::LoadPrivateCollider(behaviour, std::move(setting), std::move(call));
}

void BindPrivateColliderSetting(lua_State* L) {
    using namespace engine::lua;
    Class<PrivateColliderSetting>(L, "Brisel.PrivateColliderSetting")
        .record()
        .ctor<Args<>>()
        .field<&PrivateColliderSetting::colliderFileName>("colliderFileName")
        .field<&PrivateColliderSetting::requiredColliderNames>("requiredColliderNames")
        .finish();
}

void BindGridLoader(lua_State* L) {
    using namespace engine::lua;
    // Gives the callback type a readable name that includes the function it belongs to.
    NameCallback<PrivateColliderDone>("Brisel.GridLoader.LoadPrivateCollider.done");
    Class<GridLoader>(L, "Brisel.GridLoader")
        .staticMethod<&GetDynamicColliderForScripts>("GetDynamicCollider")
        .staticMethod<&LoadPrivateColliderForScripts>("LoadPrivateCollider")
        .finish();
}

}  // namespace

engine::lua::BindList GetGridBindList() {
    return {&BindPrivateColliderSetting, &BindGridLoader};
}

}  // namespace Brisel
