#pragma once
// Platform.WinHelper: the desktop back-end. It answers envelopes in process
// like the editor back-end, overrides the account, payment and analytics
// operations with the desktop modules' and, when created, adds the module
// host to its own object.

#include <string>

#include "platform/facade/EditorHelper.h"
#include "platform/desktop/ModuleManager.h"

namespace Platform {

class WinHelper : public EditorHelper {
public:
    WinHelper();

    void Awake() override;

    // ---- Typed operations served by the desktop modules ----
    void OnInit() override {}
    int GetSDKOSInt() override;
    std::string GetPlatformVersion() override;
    void SdkRestart() override;
    void SdkLogin() override;
    bool SdkIsHasLogin() override;
    void SdkLogout() override;
    void SdkRoleCreate(const std::string& paramJson) override;
    void SdkRoleLogin(const std::string& paramJson) override;
    void SdkRoleLevelUp(const std::string& paramJson) override;
    void SdkRoleLogout(const std::string&) override {}
    void RecordEvent(const std::string& evt, const TextMap& table) override;
    void OpenUrl(const std::string& strUrl) override;
    std::string GetChannelId() override;
    int GetMediaID() override { return -1; }
    std::string GetDeviceToken() override;
    void DoPay(const std::string& paramJson) override;

    std::string GetAppUDID() { return ""; }

    // ---- Reached only through envelopes ----
    void OnEngineInit(const Json& params);
    void SetKeymappingEnable(const Json& params);
    std::string GetAppUDID(const Json&) { return ""; }
    void OnAccountAuthSucceed(const Json&) {}
    void OnAccountAuthFailed(const Json&) {}
    void ResponseToJs(const Json& params);
    void RequestToJs(const Json& params);
    void ShowWebView(const Json& params);

    static const PlatformMethodTable& Methods();
    const PlatformMethodTable& PlatformMethods() const override { return Methods(); }
    std::string DispatchTypeName() const override { return "Platform.WinHelper"; }

    WinModule::ModuleManager* Manager() const;

private:
    WinModule::ModuleManager* manager_ = nullptr;  // The host on this object.
};

}  // namespace Platform
