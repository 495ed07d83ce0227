/*
 * Registers the grid loader and its two argument records with Lua under their "Brisel." names.
 * Where a script callback or a const result needs adapting, the binding goes through a small
 * wrapper in the unnamed namespace; the unload functions are bound directly. The wrappers turn
 * script delegates into the std::function types GridLoader takes, and GetGridBindList hands the
 * three binders to whoever performs the registration.
 */
#include "grid/files/wrap_GridLoader.h"

#include <stdexcept>

#include "engine/lua/Class.h"
#include "engine/lua/SharedCallbacks.h"
#include "grid/GridApi.h"
#include "grid/files/GridLoader.h"

namespace Brisel {

namespace {

// The private load's completion: the class library's plain no-argument
// callback, shared with every member of that shape.
using PrivateColliderDone = engine::lua::Action<>;
// A grid load's completion, a script function given the new facade.
using GridLoaderCallback =
    engine::lua::Delegate<struct GridLoaderCallbackTag, void(std::shared_ptr<GridApi> gridApi)>;

// Scripts get the shape as an opaque object (or nil); they only test for it.
std::shared_ptr<DynamicCollider> GetDynamicColliderForScripts(const std::string& name) {
    // The cast drops const only to fit the non-const pointer type of the script side. It shares
    // ownership with the loader's pointer, and a null result stays null, which is what a script's
    // test for a missing shape relies on.
    return std::const_pointer_cast<DynamicCollider>(GridLoader::GetDynamicCollider(name));
}

void LoadPrivateColliderForScripts(engine::GameBehaviour* behaviour, PrivateColliderSetting setting,
                                   PrivateColliderDone done) {
    // Stays empty when the script passes no callback, so the loader receives an empty function and
    // not a lambda around an empty delegate. The lambda copies the delegate because the load may
    // finish after this call has returned.
    std::function<void()> call;
    if (done) call = [done] { done(); };
    GridLoader::LoadPrivateCollider(behaviour, std::move(setting), std::move(call));
}

// A missing (or destroyed) component would silently load nothing: the
// script hears of it instead.
void LoadFileForScripts(engine::GameBehaviour* behaviour, GridLoaderArg arg, GridLoaderCallback done) {
    // Checked before the argument or callback is moved on, so a rejected call starts no load.
    if (!behaviour) throw std::invalid_argument("LoadFile: no component to run the grid load on");
    GridLoader::GridLoaderCallback call;
    if (done) call = [done](const std::shared_ptr<GridApi>& api) { done(api); };
    GridLoader::LoadFile(behaviour, std::move(arg), std::move(call));
}

}  // namespace

void BindPrivateColliderSetting(lua_State* L) {
    using namespace engine::lua;
    Class<PrivateColliderSetting>(L, "Brisel.PrivateColliderSetting")
        .record()
        .ctor<Args<>>()
        .field<&PrivateColliderSetting::colliderFileName>("colliderFileName")
        .field<&PrivateColliderSetting::requiredColliderNames>("requiredColliderNames")
        .finish();
}

void BindGridLoaderArg(lua_State* L) {
    using namespace engine::lua;
    // The quoted strings are the keys scripts use, exactly as spelled here; changing one breaks
    // the scripts that set it, even if the C++ member keeps its name.
    Class<GridLoaderArg>(L, "Brisel.GridLoaderArg")
        .record()
        .ctor<Args<>>()
        .field<&GridLoaderArg::blockfileName>("blockfileName")
        .field<&GridLoaderArg::hitTypeArray>("hitTypeArray")
        .field<&GridLoaderArg::ingoreDynamicObjWhenClickGround>("ingoreDynamicObjWhenClickGround")
        .field<&GridLoaderArg::pathfindingSettingArg>("pathfindingSettingArg")
        .field<&GridLoaderArg::dynamicColliderFileName>("dynamicColliderFileName")
        .field<&GridLoaderArg::arrangeSetting>("arrangeSetting")
        .field<&GridLoaderArg::privateColliderSetting>("privateColliderSetting")
        .finish();
}

void BindGridLoader(lua_State* L) {
    using namespace engine::lua;
    NameCallback<GridLoaderCallback>("Brisel.GridLoader.GridLoaderCallback");
    // LoadFile, GetDynamicCollider and LoadPrivateCollider point at the wrappers above, so scripts
    // get their checks and callback handling. Binding the GridLoader members directly would bypass
    // these.
    Class<GridLoader>(L, "Brisel.GridLoader")
        .ctor<Args<>>()
        .staticField<&GridLoader::gridApi>("gridApi")
        .staticMethod<&LoadFileForScripts>("LoadFile")
        .staticMethod<&GridLoader::UnloadGrid>("UnloadGrid")
        .staticMethod<&GridLoader::UnloadGrid4PerfTest>("UnloadGrid4PerfTest")
        .staticMethod<&GetDynamicColliderForScripts>("GetDynamicCollider")
        .staticMethod<&LoadPrivateColliderForScripts>("LoadPrivateCollider")
        .finish();
}

engine::lua::BindList GetGridBindList() {
    // The argument records come before the loader whose functions take them.
    return {&BindPrivateColliderSetting, &BindGridLoaderArg, &BindGridLoader};
}

}  // namespace Brisel
