#include "engine/lua/Class.h"
#include "presentation/cameraanim/CameraAnimData.h"
#include "presentation/wrap_Presentation.h"

namespace CameraAnim {

namespace {

// The key comes back after the result.
bool Evaluate(CameraAnimData* data, float t, engine::lua::Out<AnimKeyPtr>& keyInfo) {
    return data->Evaluate(t, keyInfo);
}

}  // namespace

// The key is shared, not copied: a key a script gets from the list or from
// Evaluate is the asset's own record.
void BindAnimKeyInfo(lua_State* L) {
    using namespace engine::lua;
    Class<AnimKeyInfo>(L, "CameraAnim.AnimKeyInfo")
        .ctor<Args<>>()
        .field<&AnimKeyInfo::offsetPos>("offsetPos")
        .field<&AnimKeyInfo::offsetEuler>("offsetEuler")
        .field<&AnimKeyInfo::fov>("fov")
        .field<&AnimKeyInfo::startTime>("startTime")
        .finish();
}

void BindCameraAnimData(lua_State* L) {
    using namespace engine::lua;
    DeclareBase<engine::Asset, engine::Object>();
    Class<CameraAnimData, engine::Asset>(L, "CameraAnim.CameraAnimData")
        .ctor<Args<>>()
        .field<&CameraAnimData::keyInfos>("keyInfos")
        .field<&CameraAnimData::duration>("duration")
        .method<&Evaluate>("Evaluate")
        .method<&CameraAnimData::SortSequenceInfo>("SortSequenceInfo")
        .finish();
}

}  // namespace CameraAnim
