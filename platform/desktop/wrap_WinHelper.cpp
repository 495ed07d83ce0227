/*
 * Registers the desktop back-end with the script engine as a component class based on
 * EditorHelper, using small adapters where a member cannot be bound directly.
 */
#include "platform/desktop/wrap_WinHelper.h"

#include "engine/lua/Class.h"
#include "platform/desktop/WinHelper.h"

namespace Platform {

namespace {

// Takes the map by value where the member takes a const reference.
void WinRecordEvent(WinHelper& self, const std::string& evt, TextMap table) {
    self.RecordEvent(evt, table);
}

// GetAppUDID is overloaded, so its address alone would be ambiguous as a template argument; this
// picks the version without arguments.
std::string WinGetAppUDID(WinHelper& self) {
    return self.GetAppUDID();
}

}  // namespace

void BindWinHelper(lua_State* L) {
    using W = WinHelper;
    // The functions are template arguments, so a renamed or removed member fails at compile time.
    engine::lua::Class<W, EditorHelper>(L, "Platform.WinHelper")
        .component()
        .method<&W::OnInit>("OnInit")
        .method<&W::GetSDKOSInt>("GetSDKOSInt")
        .method<&W::GetPlatformVersion>("GetPlatformVersion")
        .method<&W::SdkRestart>("SdkRestart")
        .method<&W::SdkLogin>("SdkLogin")
        .method<&W::SdkIsHasLogin>("SdkIsHasLogin")
        .method<&W::SdkLogout>("SdkLogout")
        .method<&W::SdkRoleCreate>("SdkRoleCreate")
        .method<&W::SdkRoleLogin>("SdkRoleLogin")
        .method<&W::SdkRoleLevelUp>("SdkRoleLevelUp")
        .method<&WinRecordEvent>("RecordEvent")
        .method<&W::OpenUrl>("OpenUrl")
        .method<&W::GetChannelId>("GetChannelId")
        .method<&W::GetMediaID>("GetMediaID")
        .method<&W::GetDeviceToken>("GetDeviceToken")
        .method<&W::DoPay>("DoPay")
        .method<&WinGetAppUDID>("GetAppUDID")
        .finish();
}

}  // namespace Platform
