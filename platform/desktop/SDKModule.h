#pragma once
// The desktop account, payment and analytics module: the facade's typed
// account operations and the "sdkModule." envelope calls, over the desktop
// library. It keeps the login state the facade reports and tells the
// scripts about logins and logouts through engine messages to the facade.

#include <cstdint>
#include <string>

#include "platform/desktop/FennicGamePcSdk.h"
#include "platform/desktop/ModuleManager.h"
#include "platform/desktop/WindowFunctions.h"

namespace Platform::WinModule {

class SDKModule : public ModuleBase {
public:
    // Product id and key at the publisher: settings of the build, never
    // compiled in; the key goes only to the library's initialisation.
    static constexpr const char* kAppIdSetting = "platform.desktopAppId";
    static constexpr const char* kAppKeySetting = "platform.desktopAppKey";

    static inline SDKModule* sdkInstance = nullptr;  // The module the library callbacks reach.

    SDKModule();
    ~SDKModule() override;

    OSTIK_MOBILEPCGAME_TARVO::FennicGamePcTarvo fennicPcSdk;          // Account and payment calls.
    OSTIK_MOBILEPCGAME_TARVO::FennicGamePcSpecialSdk pcSpecialSdk;    // Desktop-only calls.
    OSTIK_MOBILEPCGAME_TARVO::FennicGamePcAnalyticsSdk analyticsSdk;  // Analytics events.
    SdkHandle pcSdkHandle = nullptr;                                  // Handle from the initialisation.
    std::int32_t os = 0;                                              // Platform code of the last login.
    std::int32_t channelId = 9;                                       // Channel of the last login.
    bool isLogin = false;                                             // A login is reported and not undone.
    bool isInit = false;                                              // The library is initialised.
    std::string mediaId;                                              // Media id (a setting).

    void OnCreate() override { SdkInit(); }
    void OnQuit() override;

    // ---- Typed operations ----
    bool SdkInit();
    void SdkLogin();
    void SdkLogout();
    void SdkRestart();
    void DoPay(const std::string& paramJson);
    std::string GetDeviceToken();
    std::string GetChannelId() const { return std::to_string(channelId); }
    std::string GetMediaID() const { return mediaId; }
    bool SdkIsHasLogin() const { return isLogin; }
    int GetSDKOSInt() const { return os; }
    void OpenUrl(const std::string& strUrl);
    void SetKeymappingEnable(bool enable);
    void OnRoleCreate(const std::string& paramJson);
    void OnRoleLogin(const std::string& paramJson);
    void OnRoleLevelUp(const std::string& paramJson);
    void RecordEvent(const std::string& evt, const TextMap& table);
    static WindowHandle GetProcessWnd();

    // ---- Envelope operations ----
    void TrackEventRoleLoginError(const Json& params);
    void TrackEventRoleLogout(const Json& params);
    void OnAccountAuthSucceed(const Json&) {}
    void OnAccountAuthFailed(const Json&) {}
    void GameResReqEvent(const Json& params);
    void GameUpdateAssetEvent(const Json& params);
    void GameGetServerListEvent(const Json& params);
    void GameResDecEvent(const Json& params);

    // Main-thread half of the library's login-success callback.
    void OnLoginSucceeded(const std::string& uid, const std::string& token, int platform, int channel);

    static const PlatformMethodTable& Methods();
    const PlatformMethodTable& PlatformMethods() const override { return Methods(); }
    std::string DispatchTypeName() const override { return "Platform.WinModule.SDKModule"; }

private:
    void RoleReport(const std::string& paramJson, bool create);
};

}  // namespace Platform::WinModule
