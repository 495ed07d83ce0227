/*
 * Binds the guide button, the line tether and the panorama writer to Lua under "Utils." names. The
 * first two are scene components, so their bind functions register the component types before
 * building their classes. The panorama writer is a plain class, bound with a constructor and
 * static methods.
 */
#include "ui/share/wrap_Share.h"

#include <mutex>

#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"
#include "ui/share/ShareHelpers.h"

namespace {

void RegisterShareTypes() {
    // Both component binders call this, so they can run in either order: the first call registers
    // both types, and later ones, even for another Lua state, skip the work.
    static std::once_flag once;
    std::call_once(once, [] {
        engine::ComponentTypes::Register<Utils::H5Guide>("Utils.H5Guide");
        engine::ComponentTypes::Register<Utils::MultiJoin>("Utils.MultiJoin");
    });
}

}  // namespace

void BindMultiJoin(lua_State* L) {
    using namespace engine::lua;
    RegisterShareTypes();
    using M = Utils::MultiJoin;
    Class<M, engine::GameBehaviour>(L, "Utils.MultiJoin")
        .method<&M::Init>("Init")
        .method<&M::Join>("Join")
        .method<&M::Remove>("Remove")
        .method<&M::BeforeDestroy>("BeforeDestroy")
        .field<&M::maxJoin>("maxJoin")
        .finish();
}

void BindH5Guide(lua_State* L) {
    using namespace engine::lua;
    RegisterShareTypes();
    using H = Utils::H5Guide;
    // SetDisplay is static because the flag is class-wide: one call affects the guides that start
    // after it.
    Class<H, engine::GameBehaviour>(L, "Utils.H5Guide")
        .staticMethod<&H::SetDisplay>("SetDisplay")
        .field<&H::H5GuideId>("H5GuideId")
        .finish();
}

void BindPanoramaWrapper(lua_State* L) {
    using namespace engine::lua;
    using P = Utils::PanoramaWrapper;
    Class<P>(L, "Utils.PanoramaWrapper")
        .ctor<Args<>>()
        .staticMethod<&P::ReSetPanoramaJSPath>("ReSetPanoramaJSPath")
        .staticMethod<&P::CreateImageJSFile>("CreateImageJSFile")
        .staticMethod<&P::SetUserInfo>("SetUserInfo")
        .staticMethod<&P::SetInviteCode>("SetInviteCode")
        .staticMethod<&P::CreateUserInfoFile>("CreateUserInfoFile")
        .finish();
}
