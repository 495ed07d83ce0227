/*
 * Connects the game to the desktop account, payment and analytics libraries. Calls go straight to
 * the library objects, while answers come back through plain callback functions that copy their
 * arguments and continue on the main thread. There they find the module through the static
 * sdkInstance, update its login state and send the engine a message. SdkInit has to succeed first,
 * since it yields the handle that login, the device query and shutdown pass on. Role and event
 * reports take JSON, and a required member that is missing raises to the caller.
 */
#include "platform/desktop/SDKModule.h"

#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "platform/desktop/DesktopSdkLibrary.h"
#include "platform/facade/LogRedaction.h"
#include "platform/facade/PlatformHelper.h"

namespace Platform::WinModule {

namespace {

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

// The text form of a member: a string as is, a number in decimal. A missing
// member or one of another type raises.
std::string TextOf(const Json& obj, const char* key) {
    // The number 12 and the string "12" both give "12"; a bool, null, array or object reaches the
    // throw.
    const Json& v = obj.at(key);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    if (v.is_number()) return v.dump();
    throw std::invalid_argument(std::string("\"") + key + "\" is not a text or a number");
}

// Only a missing member becomes empty. One that is present but not a string, null included, still
// raises.
std::string OptionalText(const Json& obj, const char* key) {
    return obj.contains(key) ? obj.at(key).get<std::string>() : std::string();
}

// ---- Library callbacks: they run on the library's threads, so they only
// capture their arguments and hand the work to the main thread. ----

SdkBool OnQuitGameCallback(SdkBool bForcible) {
    bool forcible = bForcible != 0;
    engine::Log::Info("OnQuitGame before");
    ModuleBase::InvokeInMainThread([forcible] {
        engine::Log::Info(std::string("OnQuitGame ") + TrueFalse(forcible));
        if (forcible) engine::Application::Quit();
    });
    // The library gets its own flag back at once; off the main thread, the quit itself waits for
    // the queue to be run.
    return bForcible;
}

// Shared by the relogin and kicked-out callbacks, and runs on the main thread. The flag is cleared
// before the message goes out, so its handler already sees the logged-out state.
void LoggedOut(const char* line) {
    engine::Log::Info(line);
    if (SDKModule::sdkInstance) SDKModule::sdkInstance->isLogin = false;
    PlatformHelper::EngineSendMessage("OnSdkLogoutSucceed", "");
}

void OnReloginCallback() {
    engine::Log::Info("OnRelogin before");
    ModuleBase::InvokeInMainThread([] { LoggedOut("OnRelogin"); });
}

void OnBeKickedOutCallback() {
    ModuleBase::InvokeInMainThread([] { LoggedOut("OnBeKickedOut"); });
}

void OnLoginSuccessCallback(const char* uid, const char* token, int32_t platform, int32_t channel) {
    // Copied into strings before the hand-over, because the library's pointers need not stay valid
    // once this callback returns.
    std::string u = OSTIK_MOBILEPCGAME_TARVO::FromNarrow(uid);
    std::string t = OSTIK_MOBILEPCGAME_TARVO::FromNarrow(token);
    ModuleBase::InvokeInMainThread([u, t, platform, channel] {
        // The instance is looked up when the action runs, not when it is queued, as the module may
        // be gone by then.
        if (SDKModule::sdkInstance) SDKModule::sdkInstance->OnLoginSucceeded(u, t, platform, channel);
    });
}

void OnPayFinishedCallback() {
    ModuleBase::InvokeInMainThread([] { engine::Log::Info("OnPayFinished"); });
}

}  // namespace

SDKModule::SDKModule() {
    // Holds until a successful login replaces it with the channel the library reports.
    channelId = 9;
    mediaId = engine::GetSetting<"platform.desktopMediaId">();
    sdkInstance = this;
}

SDKModule::~SDKModule() {
    // Clears the pointer only if it is still this module's, so a newer instance keeps receiving
    // callbacks.
    if (sdkInstance == this) sdkInstance = nullptr;
}

const PlatformMethodTable& SDKModule::Methods() {
    static const PlatformMethodTable table = [] {
        PlatformMethodTable t(&ModuleBase::Methods());
        t.Add("TrackEventRoleLoginError", &SDKModule::TrackEventRoleLoginError);
        t.Add("TrackEventRoleLogout", &SDKModule::TrackEventRoleLogout);
        t.Add("OnAccountAuthSucceed", &SDKModule::OnAccountAuthSucceed);
        t.Add("OnAccountAuthFailed", &SDKModule::OnAccountAuthFailed);
        t.Add("GameResReqEvent", &SDKModule::GameResReqEvent);
        t.Add("GameUpdateAssetEvent", &SDKModule::GameUpdateAssetEvent);
        t.Add("GameGetServerListEvent", &SDKModule::GameGetServerListEvent);
        t.Add("GameResDecEvent", &SDKModule::GameResDecEvent);
        return t;
    }();
    return table;
}

// Returns at once after an earlier success, while a failed attempt is made again on the next call.
// A null handle counts as failure: the platform is then started through pcSpecialSdk and the
// result is false.
bool SDKModule::SdkInit() {
    if (isInit) return true;
    std::string path = engine::Application::streamingAssetsPath + "/mervokpc.config";
    engine::Log::Info("configpath = " + path);
    pcSdkHandle = fennicPcSdk.Tarvo_Init(engine::GetSetting<"platform.desktopAppId">(),
                                         engine::GetSetting<"platform.desktopAppKey">(), path,
                                         &OnQuitGameCallback, &OnReloginCallback, &OnBeKickedOutCallback);
    auto handleText = std::to_string(reinterpret_cast<std::uintptr_t>(pcSdkHandle));
    if (!pcSdkHandle) {
        isInit = false;
        pcSpecialSdk.Tarvo_StartPlatform(std::nullopt);
        engine::Log::Info("init fail = " + handleText);
    } else {
        isInit = true;
        engine::Log::Info("init success = " + handleText + ", " + engine::Application::version + ", " +
                          engine::Application::persistentDataPath);
    }
    return isInit;
}

void SDKModule::OnQuit() {
    // With the flag cleared, a later SdkInit would initialise the library again instead of
    // returning early.
    isInit = false;
    fennicPcSdk.Tarvo_UnInit(pcSdkHandle);
}

// Returns without a result; a successful login arrives later through OnLoginSuccessCallback and
// ends in OnLoginSucceeded.
void SDKModule::SdkLogin() {
    fennicPcSdk.Tarvo_DoLogin(pcSdkHandle, &OnLoginSuccessCallback, nullptr);
}

void SDKModule::SdkLogout() {
    fennicPcSdk.Tarvo_Logout();
}

void SDKModule::SdkRestart() {
    pcSpecialSdk.Tarvo_Restart(true);
}

void SDKModule::DoPay(const std::string& paramJson) {
    // Payment parameters carry the order's signature: log the keys only.
    engine::Log::Info("do pay : " + KeyListOfText(paramJson));
    // The completion callback only writes a log line, so nothing in the module's state changes
    // when a payment finishes.
    fennicPcSdk.Tarvo_DoPay(paramJson, &OnPayFinishedCallback);
}

std::string SDKModule::GetDeviceToken() {
    std::optional<std::string> id;
    fennicPcSdk.Tarvo_QueryDeviceUuid(pcSdkHandle, id);
    // Gives an empty string when the query leaves the id unset.
    return id.value_or("");
}

void SDKModule::OpenUrl(const std::string& strUrl) {
    pcSpecialSdk.Tarvo_OpenUrl(strUrl, false, false);
}

void SDKModule::SetKeymappingEnable(bool enable) {
    pcSpecialSdk.Tarvo_SetKeymappingEnable(enable);
}

void SDKModule::OnLoginSucceeded(const std::string& uid, const std::string& token, int platform,
                                 int channel) {
    // The token is left out of this line on purpose; keep it so when changing the text.
    engine::Log::Info("on sdk login success :" + uid + ", " + std::to_string(platform) + ", " +
                      std::to_string(channel));
    isLogin = true;
    // Platform 1 is stored as 2 and every other value as it is, so 1 and 2 both end up as 2.
    os = platform == 1 ? 2 : platform;
    channelId = channel;
    // Uid and token travel as one text with a tab between them, such as "42", tab, "abc", so the
    // receiver has to split at the tab. Sent last, when the fields above are already set.
    PlatformHelper::EngineSendMessage("OnSdkLoginSucceed", uid + "\t" + token);
}

// Reports a role to analytics as created or logged in, then gives the library the same role. Ids,
// level, vip, ip and port are read before anything is sent, so a missing one raises with nothing
// reported. The two display names are read only after the analytics event.
void SDKModule::RoleReport(const std::string& paramJson, bool create) {
    Json p = Json::parse(paramJson);
    std::string roleId = TextOf(p, "roleId"), serverId = TextOf(p, "gameServerId"), lv = TextOf(p, "lv"),
                vip = TextOf(p, "vip"), ip = TextOf(p, "ip"), port = TextOf(p, "port");
    if (create)
        analyticsSdk.trackEventRoleCreate(roleId, serverId, lv, vip, ip, port);
    else
        analyticsSdk.trackEventRoleLogin(roleId, serverId, lv, vip, ip, port);
    OSTIK_MOBILEPCGAME_TARVO::GamePlayerRoleInfo role;
    role.nickName = TextOf(p, "roleName");
    role.zoneName = TextOf(p, "gameServerName");
    role.roleId = roleId;
    role.level = lv;
    role.zoneId = serverId;
    fennicPcSdk.Tarvo_SetPlayerRoleInfo(&role);
}

void SDKModule::OnRoleCreate(const std::string& paramJson) {
    RoleReport(paramJson, true);
}
void SDKModule::OnRoleLogin(const std::string& paramJson) {
    RoleReport(paramJson, false);
}

void SDKModule::OnRoleLevelUp(const std::string& paramJson) {
    Json p = Json::parse(paramJson);
    analyticsSdk.trackEventRoleUpdate(TextOf(p, "roleId"), TextOf(p, "gameServerId"), TextOf(p, "lv"),
                                      TextOf(p, "vip"));
}

void SDKModule::RecordEvent(const std::string& evt, const TextMap& table) {
    // The call takes a pointer to the table, so it gets a copy and the caller's table is never
    // exposed to changes.
    TextMap copy;
    for (const auto& [k, v] : table)
        copy.Set(k, v);
    analyticsSdk.halcorTrackEvent(evt, &copy, std::nullopt);
}

void SDKModule::TrackEventRoleLoginError(const Json& params) {
    // Unlike TextOf, these reads accept strings only: a port given as the number 8080 raises,
    // while "8080" passes.
    std::string ip = params.at("ip").get<std::string>(), port = params.at("port").get<std::string>(),
                code = params.at("errCode").get<std::string>(), msg = params.at("errMsg").get<std::string>();
    analyticsSdk.trackEventRoleLoginError(std::nullopt, std::nullopt, std::nullopt, std::nullopt, ip, port,
                                          code, msg);
}

void SDKModule::TrackEventRoleLogout(const Json& params) {
    // Without a roleId no logout event is sent, but the library's role is blanked below either
    // way. With one, the other three members are required too.
    if (params.contains("roleId"))
        analyticsSdk.trackEventRoleLogout(TextOf(params, "roleId"), TextOf(params, "gameServerId"),
                                          TextOf(params, "lv"), TextOf(params, "vip"));
    OSTIK_MOBILEPCGAME_TARVO::GamePlayerRoleInfo empty;
    empty.nickName = empty.roleId = empty.level = empty.zoneId = empty.zoneName = "";
    fennicPcSdk.Tarvo_SetPlayerRoleInfo(&empty);
}

// Type and url are required, whereas a missing error code or message is sent as empty text. The
// two methods below follow the same rule.
void SDKModule::GameResReqEvent(const Json& params) {
    analyticsSdk.halcorGameResReqEvent(params.at("type").get<int>(), params.at("url").get<std::string>(),
                                       OptionalText(params, "errCode"), OptionalText(params, "errMsg"));
}

void SDKModule::GameUpdateAssetEvent(const Json& params) {
    analyticsSdk.halcorGameUpdateAssetEvent(params.at("type").get<int>(), params.at("url").get<std::string>(),
                                            OptionalText(params, "errCode"), OptionalText(params, "errMsg"));
}

void SDKModule::GameGetServerListEvent(const Json& params) {
    analyticsSdk.halcorGameGetServerListEvent(
        params.at("type").get<int>(), params.at("url").get<std::string>(), OptionalText(params, "errCode"),
        OptionalText(params, "errMsg"));
}

void SDKModule::GameResDecEvent(const Json& params) {
    // Here a missing message stays absent instead of becoming empty text.
    std::optional<std::string> msg;
    if (params.contains("errMsg")) msg = params.at("errMsg").get<std::string>();
    analyticsSdk.halcorGameResDecEvent(params.at("type").get<int>(), std::nullopt, std::nullopt, msg);
}

// Finds the first window in enumeration order that has no parent and belongs to this process, or 0
// if there is none.
WindowHandle SDKModule::GetProcessWnd() {
    WindowFunctions& wf = WindowFunctions::Current();
    WindowHandle found = 0;
    std::uint32_t self = wf.GetCurrentProcessId();
    bool completed = wf.EnumWindows([&](WindowHandle w) {
        if (wf.GetParent(w) != 0) return true;
        if (wf.GetWindowThreadProcessId(w) != self) return true;
        found = w;
        // Returning false stops the enumeration and makes it report failure, so the error is
        // zeroed to tell this deliberate stop from a real one.
        wf.SetLastError(0);
        return false;
    });
    // A completed run means no window matched, and a nonzero error means the enumeration itself
    // failed; both give 0.
    if (!completed && wf.GetLastError() == 0) return found;
    return 0;
}

}  // namespace Platform::WinModule
