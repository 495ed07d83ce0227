/*
 * Declares two layers: FennicGamePcSdkWrapper turns C++ arguments into library calls, and the four
 * small classes after it forward to a wrapper object of their own. The wrapper keeps no state per
 * object, only one static handle that Init sets and UnInit clears, so whichever class a caller
 * uses, all work on the same session. The analytics class alone has state of its own: two version
 * texts, the first of which goes into its events. Role info, payment maps and event maps pass
 * through dictionaryToJsonString before they reach the library.
 */
#pragma once
// The host side of the desktop library's account, payment, device,
// analytics and desktop entry points: the entry-point table and the
// wrappers the desktop modules call, the role and player records, and the
// hex-JSON text in which maps travel to the library.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/DesktopSdkApi.h"
#include "platform/facade/Json.h"

namespace OSTIK_MOBILEPCGAME_TARVO {

using Platform::TextMap;

// UTF-8 bytes of the text as lowercase hex pairs.
std::string StringToHex(std::string_view text);
// {"<hex key>":"<hex value>",...,"hex":"1"}; "{}" for an empty map, "" for none.
std::string dictionaryToJsonString(const TextMap* map);

// An owned copy of the library's record, built by GetCurrentPlayer only when the uid is not empty.
// The two numbers have no default value, so a PlayerInfo made elsewhere must set them.
struct PlayerInfo {
    std::string uid;         // User id.
    std::string token;       // Login token.
    std::int32_t platform;   // Platform code.
    std::int32_t channelId;  // Channel id.
};

// Every field may stay absent. The record only holds data: nothing reaches the library until it is
// passed to SetCurrentPlayerRoleInfo.
class GamePlayerRoleInfo {
public:
    std::optional<std::string> nickName;      // Role name.
    std::optional<std::string> roleId;        // Role id.
    std::optional<std::string> level;         // Level.
    std::optional<std::string> zoneId;        // Server id.
    std::optional<std::string> zoneName;      // Server name.
    std::optional<TextMap> playerOtherInfos;  // Extra pairs, created by the first AddOtherInfo.

    // Adds an extra pair; nothing when either is absent. A key already
    // present raises std::invalid_argument.
    void AddOtherInfo(const std::optional<std::string>& key, const std::optional<std::string>& val);
    // The five texts in map order ("" when absent), then the extra pairs.
    TextMap toMap() const;
};

// The entry-point table. Every call resolves its entry point on first use.
class FennicGamePcSdkWrapper {
public:
    // Static because each wrapper class has its own FennicGamePcSdkWrapper object; a per-object
    // handle would leave the analytics and desktop classes without the one the account class got
    // from Init. It is null before Init and after UnInit.
    static inline SdkHandle pcsdkHandle = nullptr;  // Handle of the last Init.

    // Besides returning the handle it stores it, so a second Init replaces the first one's handle.
    // The three callbacks go to the library unchanged.
    SdkHandle Init(const std::string& appId, const std::string& appKey, const std::string& configFile,
                   OnQuitGame onQuit, OnRelogin onRelogin, OnBeKickedOut onKicked);
    SdkResult UnInit(SdkHandle sdkHandle);
    SdkResult StartPlatform(const std::optional<std::string>& cmd);
    SdkResult BeginQuit();
    SdkResult RestartApp(bool bForUpdateGame);
    // Fills deviceId when the result is 0 and empties it otherwise.
    SdkResult QueryDeviceUuid(SdkHandle sdkHandle, std::optional<std::string>& deviceId);
    // Second way to the device id: the library returns the text itself, so there is no handle or
    // result code, and null reads as "".
    std::string GetDeviceUuid();
    SdkResult DoLogin(SdkHandle sdkHandle, OnLoginSuccess onSuccess, OnLoginCancel onCancel);
    // The two forms differ in encoding: a map is turned into hex JSON first, a string is sent
    // exactly as given.
    SdkResult DoPay(const TextMap& map, OnPayFinished callback);
    SdkResult DoPay(const std::string& text, OnPayFinished callback);
    // A null record is ignored and answers 0.
    SdkResult SetCurrentPlayerRoleInfo(const GamePlayerRoleInfo* record);
    void CloseIMM();
    void RestoreIMM();
    std::string GetUserDataPath(int type);
    void SetKeymappingEnable(bool enable);
    void OpenUrl(const std::string& url, bool useDefaultBrowser, bool noFrame);
    // Adds no fields of its own; the analytics class's method of the same name puts in "uid" and
    // "versionCode" before it calls this one.
    void halcorTrackEvent(const std::string& key, const TextMap* map, const std::optional<std::string>& val);
    bool InitGameActivity(delegateGetUserInfo fnGetUserInfo, delegateCustomEvent fnCustomEvent);
    // Gives nullopt when the library leaves the uid empty, so callers must test the result before
    // reading it.
    std::optional<PlayerInfo> GetCurrentPlayer();
    void Logout();
    bool PlayerLogined();
    // Answers "" both without a stored handle and without a current player.
    std::string tarvoUid();
    std::string UserPhoneNumber();
    std::string ChannelToken();
    std::string ChannelUid();
    std::string ChannelId();
    std::string ChannelName();
    void EnterUserCenter();
    void EnterAppBBS();
    void FillRealName();
    int UserAge();
    int UserSex();
    int UserCivicType();
    int PlatformType();
    bool UserIsCertificate();
    void setGameVersion(const std::optional<std::string>& appVersion,
                        const std::optional<std::string>& resVersion);
};

// Account and payment wrapper.
class FennicGamePcTarvo {
public:
    // These codes lie above 0x7FFFFFFF, so keep them in SdkResult; a signed 32-bit integer cannot
    // hold them. The CC_ERR_ values run from 0xE0000000 to 0xE0000015 and continue at 0xE0000020.
    static constexpr SdkResult CC_ERROR_UNKNOWN = 0xFFFFFFFF;
    static constexpr SdkResult CC_ERR_NO_ERROR = 0xE0000000;
    static constexpr SdkResult CC_ERR_HANDLE_INVALID = 0xE0000001;
    static constexpr SdkResult CC_ERR_PARAM_INVALID = 0xE0000002;
    static constexpr SdkResult CC_ERR_MEMORY_INSUFFICIENT = 0xE0000003;
    static constexpr SdkResult CC_ERR_CLIENT_NOT_LAUNCHED = 0xE0000004;
    static constexpr SdkResult CC_ERR_CLIENT_INTERNAL = 0xE0000005;
    static constexpr SdkResult CC_ERR_CREATEMAPPING_FAILURE = 0xE0000006;
    static constexpr SdkResult CC_ERR_OPENMAPPING_FAILURE = 0xE0000007;
    static constexpr SdkResult CC_ERR_MAPPINGFILE_FAILURE = 0xE0000008;
    static constexpr SdkResult CC_ERR_WAIT_TIMEOUT = 0xE0000009;
    static constexpr SdkResult CC_ERR_FINDWINDOW_FIALURE = 0xE000000A;
    static constexpr SdkResult CC_ERR_ACCOUNTMISMATCH = 0xE000000B;
    static constexpr SdkResult CC_ERR_NETFAILURE = 0xE000000C;
    static constexpr SdkResult CC_ERR_OVERLAY_NOTLOADED = 0xE000000D;
    static constexpr SdkResult CC_ERR_OVERLAY_APINOTFOUND = 0xE000000E;
    static constexpr SdkResult CC_ERR_REGISTRY_NOT_EXIST = 0xE000000F;
    static constexpr SdkResult CC_ERR_CLIENT_NOT_INSTALLED = 0xE0000010;
    static constexpr SdkResult CC_ERR_CLIENT_IS_UPDATING = 0xE0000011;
    static constexpr SdkResult CC_ERR_CLIENT_IS_INSTALLING = 0xE0000012;
    static constexpr SdkResult CC_ERR_OVERLAY_GOTOURL_FAILURE = 0xE0000013;
    static constexpr SdkResult CC_ERR_FILE_INVALID = 0xE0000014;
    static constexpr SdkResult CC_ERR_NOTSTARTFROM_CLIENT = 0xE0000015;
    static constexpr SdkResult CC_ERR_OPENMUTEX_FAILURE = 0xE0000020;
    static constexpr SdkResult CC_ERR_CANNOTQUERY_LOGININFO = 0xE0000021;
    static constexpr SdkResult CC_ERR_STARTPROCESS_FAILED = 0xE0000022;
    static constexpr SdkResult CC_ERR_PLATFORMGUIDE_NOTFOUND = 0xE0000023;
    static constexpr SdkResult CC_ERR_PLATFORM_NOTINSTALLED = 0xE0000024;
    static constexpr SdkResult CC_ERR_PLATFORM_INSTALLSKIPBYUSER = 0xE0000025;
    static constexpr int PATH_TYPE_SNAPSHOT = 0;
    static constexpr int PATH_TYPE_USERSETTING = 2;

    // One object shared by all FennicGamePcTarvo instances, which hold no data themselves.
    static FennicGamePcSdkWrapper& Sdk();

    // Many methods here carry the names of library entry points. DESKTOP_SDK spells the prototype
    // as ::fn, so it takes the type of the global function and not of a member.
    SdkHandle Tarvo_Init(const std::string& appId, const std::string& appKey, const std::string& configFile,
                         OnQuitGame onQuit, OnRelogin onRelogin, OnBeKickedOut onKicked) {
        return Sdk().Init(appId, appKey, configFile, onQuit, onRelogin, onKicked);
    }
    SdkResult Tarvo_UnInit(SdkHandle handle) { return Sdk().UnInit(handle); }
    SdkResult Tarvo_QueryDeviceUuid(SdkHandle handle, std::optional<std::string>& deviceId) {
        return Sdk().QueryDeviceUuid(handle, deviceId);
    }
    // Despite the shared name, this overload takes another path than the one above: it calls
    // GetDeviceUuid and needs no handle.
    std::string Tarvo_QueryDeviceUuid() { return Sdk().GetDeviceUuid(); }
    SdkResult Tarvo_DoLogin(SdkHandle handle, OnLoginSuccess onSuccess, OnLoginCancel onCancel) {
        return Sdk().DoLogin(handle, onSuccess, onCancel);
    }
    // Takes no handle because the wrapper passes the stored one, so Init has to come first.
    std::optional<PlayerInfo> Tarvo_GetPlayerInfo() { return Sdk().GetCurrentPlayer(); }
    bool Tarvo_PlayerLogined() { return Sdk().PlayerLogined(); }
    void Tarvo_Logout() { Sdk().Logout(); }
    SdkResult Tarvo_DoPay(const TextMap& map, OnPayFinished callback) { return Sdk().DoPay(map, callback); }
    SdkResult Tarvo_DoPay(const std::string& text, OnPayFinished callback) {
        return Sdk().DoPay(text, callback);
    }
    SdkResult Tarvo_SetPlayerRoleInfo(const GamePlayerRoleInfo* record) {
        return Sdk().SetCurrentPlayerRoleInfo(record);
    }
    std::string Tarvo_UserPhoneNumber() { return Sdk().UserPhoneNumber(); }
    std::string Tarvo_ChannelToken() { return Sdk().ChannelToken(); }
    std::string Tarvo_ChannelUid() { return Sdk().ChannelUid(); }
    std::string Tarvo_ChannelName() { return Sdk().ChannelName(); }
    std::string Tarvo_ChannelId() { return Sdk().ChannelId(); }
    void Tarvo_EnterAppBBS() { Sdk().EnterAppBBS(); }
    void Tarvo_EnterUserCenter() { Sdk().EnterUserCenter(); }
    void Tarvo_FillRealName() { Sdk().FillRealName(); }
    int Tarvo_UserAge() { return Sdk().UserAge(); }
    int Tarvo_UserSex() { return Sdk().UserSex(); }
    int Tarvo_UserCivicType() { return Sdk().UserCivicType(); }
    int Tarvo_PlatformType() { return Sdk().PlatformType(); }
    bool Tarvo_UserIsCertificate() { return Sdk().UserIsCertificate(); }
};

// Desktop-only calls.
class FennicGamePcSpecialSdk {
public:
    enum class UserPathType { SNAPSHOT_PATH = 0, USERSETTING_PATH = 1 };

    static FennicGamePcSdkWrapper& Sdk();

    void Tarvo_CloseIMM() { Sdk().CloseIMM(); }
    void Tarvo_RestoreIMM() { Sdk().RestoreIMM(); }
    std::string Tarvo_GetUserDataPath(UserPathType type) {
        return Sdk().GetUserDataPath(static_cast<int>(type));
    }
    void Tarvo_SetKeymappingEnable(bool bEnable) { Sdk().SetKeymappingEnable(bEnable); }
    void Tarvo_OpenUrl(const std::string& url, bool useDefaultBrowser, bool noFrame) {
        Sdk().OpenUrl(url, useDefaultBrowser, noFrame);
    }
    SdkResult Tarvo_StartPlatform(const std::optional<std::string>& cmd) { return Sdk().StartPlatform(cmd); }
    SdkResult Tarvo_BeginQuit() { return Sdk().BeginQuit(); }
    SdkResult Tarvo_Restart(bool bForUpdateGame) { return Sdk().RestartApp(bForUpdateGame); }
};

// Registration of the page-request callbacks.
class FennicGameActivitySdk {
public:
    static FennicGamePcSdkWrapper& Sdk();
    // True when the library answers with anything but 0.
    bool Tarvo_InitGameActivity(delegateGetUserInfo fnGetUserInfo, delegateCustomEvent fnCustomEvent) {
        return Sdk().InitGameActivity(fnGetUserInfo, fnCustomEvent);
    }
};

// The event methods below take a plain int, and an enum class does not convert by itself, so
// callers need a static_cast. All four enums share the numbers that StatusEvent tests.
enum class HalcorGameResReqEventStatus { Begin = 0, Success = 1, Error = 2 };
enum class HalcorGameUpdateAssetEventStatus { Begin = 0, Success = 1, Error = 2 };
enum class HalcorGameResDecEventStatus { Begin = 0, Success = 1, Error = 2 };
enum class HalcorGameGetServerListEventStatus { Begin = 0, Success = 1, Error = 2 };

// Analytics events. Absent values travel as the text "NULL".
class FennicGamePcAnalyticsSdk {
public:
    using Text = std::optional<std::string>;

    static FennicGamePcSdkWrapper& Sdk();

    const Text& GameAppVersion() const { return gameAppVersion; }
    // Stores the value for later events and reports it at once, with the resource version passed
    // as null.
    void GameAppVersion(const Text& value);
    const Text& GameResVersion() const { return gameResVersion; }
    void GameResVersion(const Text& value);

    // The role events differ in their event name and their keys; logout and update have no ip or
    // port. Each builds a fresh map and leaves the common fields to halcorTrackEvent.
    void trackEventRoleCreate(const Text& roleId, const Text& serverId, const Text& level, const Text& vip,
                              const Text& ip, const Text& port);
    void trackEventRoleLogin(const Text& roleId, const Text& serverId, const Text& level, const Text& vip,
                             const Text& ip, const Text& port);
    void trackEventRoleLoginError(const Text& roleId, const Text& serverId, const Text& level,
                                  const Text& vip, const Text& ip, const Text& port, const Text& errorCode,
                                  const Text& errorMsg);
    void trackEventRoleLogout(const Text& roleId, const Text& serverId, const Text& level, const Text& vip);
    void trackEventRoleUpdate(const Text& roleId, const Text& serverId, const Text& level, const Text& vip);
    // This and the next three methods only choose the event names; StatusEvent does the rest.
    void halcorGameResReqEvent(int status, const Text& url, const Text& errorCode, const Text& errorMsg);
    void halcorGameUpdateAssetEvent(int status, const Text& url, const Text& errorCode, const Text& errorMsg);
    void halcorGameResDecEvent(int status, const Text& url, const Text& errorCode, const Text& errorMsg);
    void halcorGameGetServerListEvent(int status, const Text& url, const Text& errorCode,
                                      const Text& errorMsg);
    // Adds "uid" and "versionCode" to the map and sends the event.
    void halcorTrackEvent(const std::string& key, TextMap* map, const Text& val);

private:
    // The url is sent for every status. The error code and message are read only for status 2, so
    // callers may pass std::nullopt for them otherwise.
    void StatusEvent(const char* begin, const char* success, const char* error, int status, const Text& url,
                     const Text& errorCode, const Text& errorMsg);

    // While this is absent, events carry "versionCode" as "NULL".
    Text gameAppVersion;  // Set by no caller today.
    Text gameResVersion;  // Set by no caller today.
};

}  // namespace OSTIK_MOBILEPCGAME_TARVO
