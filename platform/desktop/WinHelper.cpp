/*
 * Forwards the facade's typed operations and envelope calls to the desktop modules held by the
 * module host, which Awake adds to the same object. Typed operations pass their arguments straight
 * through, while envelope operations first take their fields out of the JSON. Nearly all of them
 * need the host, so calls made before Awake fail with an exception instead of doing nothing.
 */
#include "platform/desktop/WinHelper.h"

#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "platform/desktop/LiveShowModule.h"
#include "platform/desktop/SDKModule.h"
#include "platform/desktop/WebActivityModul.h"

namespace Platform {

namespace {
// Guards every account, payment and analytics call: a missing host or module becomes a logic_error
// in place of a null dereference. Web does the same for the page module.
WinModule::SDKModule& Sdk(WinModule::ModuleManager* m) {
    if (!m || !m->sdkModule) throw std::logic_error("the desktop module host is not created");
    return *m->sdkModule;
}
WinModule::WebActivityModul& Web(WinModule::ModuleManager* m) {
    if (!m || !m->webActivityModule) throw std::logic_error("the desktop module host is not created");
    return *m->webActivityModule;
}
}  // namespace

WinHelper::WinHelper() = default;

void WinHelper::Awake() {
    // The base class is woken first, so its own set-up is done before the host component is added.
    EditorHelper::Awake();
    manager_ = gameObject()->AddComponent<WinModule::ModuleManager>();
}

WinModule::ModuleManager* WinHelper::Manager() const {
    return manager_;
}

const PlatformMethodTable& WinHelper::Methods() {
    static const PlatformMethodTable table = [] {
        // The editor back-end's table is the parent, so operations not added here can still be
        // found there.
        PlatformMethodTable t(&EditorHelper::Methods());
        t.Add("OnEngineInit", &WinHelper::OnEngineInit);
        t.Add("SetKeymappingEnable", &WinHelper::SetKeymappingEnable);
        // GetAppUDID has two overloads, one without arguments and one taking the envelope's JSON;
        // the explicit template arguments select the one that takes JSON.
        t.Add<WinHelper, std::string>("GetAppUDID", &WinHelper::GetAppUDID);
        t.Add("OnAccountAuthSucceed", &WinHelper::OnAccountAuthSucceed);
        t.Add("OnAccountAuthFailed", &WinHelper::OnAccountAuthFailed);
        t.Add("ResponseToJs", &WinHelper::ResponseToJs);
        t.Add("RequestToJs", &WinHelper::RequestToJs);
        t.Add("ShowWebView", &WinHelper::ShowWebView);
        return t;
    }();
    return table;
}

int WinHelper::GetSDKOSInt() {
    return Sdk(manager_).GetSDKOSInt();
}
std::string WinHelper::GetPlatformVersion() {
    // Comes from the application, not from a module, so it also works before Awake.
    return engine::Application::version;
}
void WinHelper::SdkRestart() {
    Sdk(manager_).SdkRestart();
}
void WinHelper::SdkLogin() {
    Sdk(manager_).SdkLogin();
}
bool WinHelper::SdkIsHasLogin() {
    return Sdk(manager_).SdkIsHasLogin();
}
void WinHelper::SdkLogout() {
    Sdk(manager_).SdkLogout();
}
void WinHelper::SdkRoleCreate(const std::string& paramJson) {
    Sdk(manager_).OnRoleCreate(paramJson);
}
void WinHelper::SdkRoleLogin(const std::string& paramJson) {
    Sdk(manager_).OnRoleLogin(paramJson);
}
void WinHelper::SdkRoleLevelUp(const std::string& paramJson) {
    Sdk(manager_).OnRoleLevelUp(paramJson);
}
void WinHelper::RecordEvent(const std::string& evt, const TextMap& table) {
    Sdk(manager_).RecordEvent(evt, table);
}
void WinHelper::OpenUrl(const std::string& strUrl) {
    Sdk(manager_).OpenUrl(strUrl);
}
std::string WinHelper::GetChannelId() {
    return Sdk(manager_).GetChannelId();
}
std::string WinHelper::GetDeviceToken() {
    return Sdk(manager_).GetDeviceToken();
}
void WinHelper::DoPay(const std::string& paramJson) {
    Sdk(manager_).DoPay(paramJson);
}

void WinHelper::OnEngineInit(const Json&) {
    // Unlike the other forwarded calls, this one is silently skipped when there is no host.
    if (manager_) manager_->onEngineInit();
}

void WinHelper::SetKeymappingEnable(const Json& params) {
    // Throws if "enable" is missing or not a boolean, before the module is reached.
    bool enable = params.at("enable").get<bool>();
    engine::Log::Info(std::string("--- enalbe :") + (enable ? "True" : "False"));
    Sdk(manager_).SetKeymappingEnable(enable);
}

void WinHelper::ResponseToJs(const Json& params) {
    // The envelope nests the answer: "action" names the pending request and the inner "params"
    // becomes the reply text. Both must be present. The module's result is dropped, so an answer
    // to an unknown action shows only in the log.
    Web(manager_).ResponseToJs(params.at("action").get<std::string>(), params.at("params"));
}

void WinHelper::RequestToJs(const Json& params) {
    Web(manager_).RequestToJs(params.at("type").get<std::string>(), params.at("data"));
}

void WinHelper::ShowWebView(const Json& params) {
    // The envelope is passed on whole; the module reads "url" from it.
    Web(manager_).ShowWebView(params);
}

}  // namespace Platform
