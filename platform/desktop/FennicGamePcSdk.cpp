/*
 * Turns UTF-8 strings, optionals and maps into the C arguments of the desktop library, calls its
 * entry points through DESKTOP_SDK, and turns what comes back into owned C++ values. Converted
 * texts sit in locals, so the pointers handed over stay valid until the call returns. Init stores
 * a handle that UnInit clears and that the payment, quit, logout and player calls pass on, so Init
 * has to come first. The analytics methods build a map, add the user id and version in one shared
 * step, and send it as hex JSON through the same entry-point table.
 */
#include "platform/desktop/FennicGamePcSdk.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/desktop/DesktopSdkLibrary.h"

namespace OSTIK_MOBILEPCGAME_TARVO {

namespace {

// The pointer is borrowed from the optional, so it is good only while that optional lives
// unchanged. A present but empty text gives a pointer to an empty string, not null.
const char* OrNull(const std::optional<std::string>& text) {
    return text ? text->c_str() : nullptr;
}

// Map values are plain strings and cannot hold null, so absence becomes a visible word here. A
// real value of "NULL" looks the same to the receiver.
std::string OrNullText(const std::optional<std::string>& text) {
    return text ? *text : std::string("NULL");
}

// A wide copy that outlives the call, or none for an absent text.
struct WideArg {
    // `present` is kept apart from `wide` because an absent and an empty text both leave `wide`
    // empty, and get() must give null for the first only. Use a named local, since get() points
    // into the object.
    explicit WideArg(const std::optional<std::string>& text) : present(text.has_value()) {
        if (text) wide = ToWide(*text);
    }
    const SdkWChar* get() const { return present ? wide.c_str() : nullptr; }
    bool present;
    std::u16string wide;
};

}  // namespace

// Each byte gives two digits, high half first: "A1" (0x41 0x31) becomes "4131".
std::string StringToHex(std::string_view text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 2);
    // The loop variable must be unsigned: as a signed char, a byte such as 0xE4 would be negative
    // and c >> 4 would index before the digits. Here it gives 14 and 4, so "e4".
    for (unsigned char c : text) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0xF]);
    }
    return out;
}

// Builds the JSON without escaping, which works because hex digits never include quotes or
// backslashes. A map holding a=b gives {"61":"62","hex":"1"}.
std::string dictionaryToJsonString(const TextMap* map) {
    if (!map) return "";
    std::string out = "{";
    for (const auto& [key, value] : *map) {
        if (out.size() > 1) out += ",";
        out += "\"" + StringToHex(key) + "\":\"" + StringToHex(value) + "\"";
    }
    // This marker is written unencoded. It cannot clash with an encoded key, since those use only
    // 0-9 and a-f. Skipping it for an empty map also avoids a comma straight after the brace.
    if (!map->empty()) out += ",\"hex\":\"1\"";
    out += "}";
    return out;
}

// Only the extra pairs are searched for duplicates; the five fixed names are dealt with in toMap.
// The throw comes before Set, so the earlier value stays.
void GamePlayerRoleInfo::AddOtherInfo(const std::optional<std::string>& key,
                                      const std::optional<std::string>& val) {
    if (!key || !val) return;
    if (!playerOtherInfos) playerOtherInfos.emplace();
    if (playerOtherInfos->Find(*key)) throw std::invalid_argument("role info already has the key " + *key);
    playerOtherInfos->Set(*key, *val);
}

// The five fixed entries are written first and win: an extra pair with the key "level", say, is
// left out by the Find check instead of replacing the field.
TextMap GamePlayerRoleInfo::toMap() const {
    TextMap map;
    map.Set("nickName", nickName.value_or(""));
    map.Set("level", level.value_or(""));
    map.Set("zoneId", zoneId.value_or(""));
    map.Set("zoneName", zoneName.value_or(""));
    map.Set("roleId", roleId.value_or(""));
    if (playerOtherInfos)
        for (const auto& [k, v] : *playerOtherInfos)
            if (!map.Find(k)) map.Set(k, v);
    return map;
}

// ---- Entry-point table ----

SdkHandle FennicGamePcSdkWrapper::Init(const std::string& appId, const std::string& appKey,
                                       const std::string& configFile, OnQuitGame onQuit, OnRelogin onRelogin,
                                       OnBeKickedOut onKicked) {
    std::u16string id = ToWide(appId), key = ToWide(appKey), file = ToWide(configFile);
    // The result replaces the stored handle even when it is null.
    pcsdkHandle = DESKTOP_SDK(Tarvo_Init)(id.c_str(), key.c_str(), file.c_str(), onQuit, onRelogin, onKicked);
    return pcsdkHandle;
}

SdkResult FennicGamePcSdkWrapper::UnInit(SdkHandle) {
    SdkResult r = DESKTOP_SDK(Tarvo_UnInit)(pcsdkHandle);
    // Cleared whatever the result is, so tarvoUid answers "" until Init stores a new handle.
    pcsdkHandle = nullptr;
    return r;
}

SdkResult FennicGamePcSdkWrapper::StartPlatform(const std::optional<std::string>& cmd) {
    WideArg w(cmd);
    return DESKTOP_SDK(Tarvo_StartPlatform)(w.get());
}

SdkResult FennicGamePcSdkWrapper::BeginQuit() {
    return DESKTOP_SDK(Tarvo_BeginQuit)(pcsdkHandle);
}

SdkResult FennicGamePcSdkWrapper::RestartApp(bool bForUpdateGame) {
    return DESKTOP_SDK(Tarvo_Restart)(bForUpdateGame ? 1 : 0);
}

// Works with the handle passed in, not the stored one. The output is written on both paths, so a
// value left from an earlier call cannot be mistaken for this answer.
SdkResult FennicGamePcSdkWrapper::QueryDeviceUuid(SdkHandle sdkHandle, std::optional<std::string>& deviceId) {
    constexpr std::uint32_t kCapacity = 256;
    // One element more than the capacity the library is told: it may fill 0 to 255, and index 256
    // is kept for the terminator that FromWide needs.
    std::vector<SdkWChar> buffer(kCapacity + 1, 0);
    SdkResult r = DESKTOP_SDK(Tarvo_QueryDeviceUuid)(sdkHandle, buffer.data(), kCapacity);
    buffer[kCapacity] = 0;  // A library that fills the whole buffer is cut at its end.
    if (r == 0)
        deviceId = FromWide(buffer.data());
    else
        deviceId.reset();
    return r;
}

std::string FennicGamePcSdkWrapper::GetDeviceUuid() {
    return FromNarrow(DESKTOP_SDK(Tarvo_GetDeviceUuid)());
}

SdkResult FennicGamePcSdkWrapper::DoLogin(SdkHandle sdkHandle, OnLoginSuccess onSuccess,
                                          OnLoginCancel onCancel) {
    return DESKTOP_SDK(Tarvo_DoLogin)(sdkHandle, onSuccess, onCancel);
}

SdkResult FennicGamePcSdkWrapper::DoPay(const TextMap& map, OnPayFinished callback) {
    std::string hex = dictionaryToJsonString(&map);
    return DESKTOP_SDK(Tarvo_DoPay)(pcsdkHandle, hex.c_str(), callback);
}

// Sends the text as it is, without hex encoding, so the caller must already have it in its final
// form.
SdkResult FennicGamePcSdkWrapper::DoPay(const std::string& text, OnPayFinished callback) {
    return DESKTOP_SDK(Tarvo_DoPay)(pcsdkHandle, text.c_str(), callback);
}

// A null record returns 0 without loading the library. Otherwise the record is flattened by toMap
// and then encoded; no handle is passed.
SdkResult FennicGamePcSdkWrapper::SetCurrentPlayerRoleInfo(const GamePlayerRoleInfo* record) {
    if (!record) return 0;
    TextMap map = record->toMap();
    std::string hex = dictionaryToJsonString(&map);
    return DESKTOP_SDK(Tarvo_SetCurrentPlayerRoleInfo)(hex.c_str());
}

void FennicGamePcSdkWrapper::CloseIMM() {
    DESKTOP_SDK(Tarvo_CloseIMM)();
}
void FennicGamePcSdkWrapper::RestoreIMM() {
    DESKTOP_SDK(Tarvo_RestoreIMM)();
}

// No result of the call is looked at. Because the buffer starts zeroed, a call that writes nothing
// yields an empty path.
std::string FennicGamePcSdkWrapper::GetUserDataPath(int type) {
    constexpr std::uint32_t kCapacity = 260;
    std::vector<SdkWChar> buffer(kCapacity + 1, 0);
    DESKTOP_SDK(Tarvo_GetUserDataPath)(type, buffer.data(), kCapacity);
    buffer[kCapacity] = 0;
    return FromWide(buffer.data());
}

void FennicGamePcSdkWrapper::SetKeymappingEnable(bool enable) {
    DESKTOP_SDK(Tarvo_SetKeymappingEnable)(enable ? 1 : 0);
}

void FennicGamePcSdkWrapper::OpenUrl(const std::string& url, bool useDefaultBrowser, bool noFrame) {
    DESKTOP_SDK(Tarvo_OpenUrl)(url.c_str(), useDefaultBrowser ? 1 : 0, noFrame ? 1 : 0);
}

// A null map is sent as an empty text, an empty map as "{}", and an absent val as a null pointer.
void FennicGamePcSdkWrapper::halcorTrackEvent(const std::string& key, const TextMap* map,
                                              const std::optional<std::string>& val) {
    std::string hex = dictionaryToJsonString(map);
    DESKTOP_SDK(Tarvo_halcorTrackEvent)(key.c_str(), hex.c_str(), OrNull(val));
}

bool FennicGamePcSdkWrapper::InitGameActivity(delegateGetUserInfo fnGetUserInfo,
                                              delegateCustomEvent fnCustomEvent) {
    return DESKTOP_SDK(Tarvo_InitGameActivity)(fnGetUserInfo, fnCustomEvent) != 0;
}

// Whether there is a player is read from the record itself: an empty uid gives nullopt.
std::optional<PlayerInfo> FennicGamePcSdkWrapper::GetCurrentPlayer() {
    auto record = std::make_unique<InternalPlayerInfo>();
    // Zeroing first makes a record the library leaves untouched read as an empty uid.
    std::memset(record.get(), 0, sizeof(InternalPlayerInfo));
    DESKTOP_SDK(Tarvo_GetPlayerInfo)(pcsdkHandle, record.get());
    if (record->uid[0] == 0) return std::nullopt;
    // The fields are fixed-size arrays, so strnlen stops at the array's end when a text fills it
    // without a terminator.
    auto field = [](const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); };
    return PlayerInfo{field(record->uid, sizeof record->uid), field(record->token, sizeof record->token),
                      record->platform, record->channelId};
}

void FennicGamePcSdkWrapper::Logout() {
    DESKTOP_SDK(Tarvo_Logout)(pcsdkHandle);
}
bool FennicGamePcSdkWrapper::PlayerLogined() {
    return DESKTOP_SDK(Tarvo_PlayerLogined)() != 0;
}

// The handle is tested first, so before Init and after UnInit the answer is "" without asking the
// library for the record.
std::string FennicGamePcSdkWrapper::tarvoUid() {
    if (!pcsdkHandle) return "";
    auto player = GetCurrentPlayer();
    return player ? player->uid : "";
}

std::string FennicGamePcSdkWrapper::UserPhoneNumber() {
    return FromNarrow(DESKTOP_SDK(Tarvo_UserPhoneNumber)());
}
std::string FennicGamePcSdkWrapper::ChannelToken() {
    return FromNarrow(DESKTOP_SDK(Tarvo_ChannelToken)());
}
std::string FennicGamePcSdkWrapper::ChannelUid() {
    return FromNarrow(DESKTOP_SDK(Tarvo_ChannelUid)());
}
std::string FennicGamePcSdkWrapper::ChannelId() {
    return FromNarrow(DESKTOP_SDK(Tarvo_ChannelId)());
}
std::string FennicGamePcSdkWrapper::ChannelName() {
    return FromWide(DESKTOP_SDK(Tarvo_ChannelName)());
}
void FennicGamePcSdkWrapper::EnterUserCenter() {
    DESKTOP_SDK(Tarvo_EnterUserCenter)();
}
void FennicGamePcSdkWrapper::EnterAppBBS() {
    DESKTOP_SDK(Tarvo_EnterAppBBS)();
}
void FennicGamePcSdkWrapper::FillRealName() {
    DESKTOP_SDK(Tarvo_FillRealName)();
}
int FennicGamePcSdkWrapper::UserAge() {
    return DESKTOP_SDK(Tarvo_UserAge)();
}
int FennicGamePcSdkWrapper::UserSex() {
    return DESKTOP_SDK(Tarvo_UserSex)();
}
int FennicGamePcSdkWrapper::UserCivicType() {
    return DESKTOP_SDK(Tarvo_UserCivicType)();
}
int FennicGamePcSdkWrapper::PlatformType() {
    return DESKTOP_SDK(Tarvo_PlatformType)();
}
bool FennicGamePcSdkWrapper::UserIsCertificate() {
    return DESKTOP_SDK(Tarvo_UserIsCertificate)() != 0;
}

// An absent version is passed as null, which is how the two analytics setters report one version
// without the other.
void FennicGamePcSdkWrapper::setGameVersion(const std::optional<std::string>& appVersion,
                                            const std::optional<std::string>& resVersion) {
    DESKTOP_SDK(Tarvo_SetGameCurrentVersion)(OrNull(appVersion), OrNull(resVersion));
}

// ---- Wrappers ----

FennicGamePcSdkWrapper& FennicGamePcTarvo::Sdk() {
    // Each of the four wrappers has its own static object, built on first use. They behave as one
    // because the only data member, pcsdkHandle, is static: an Init through FennicGamePcTarvo is
    // seen by the analytics events.
    static FennicGamePcSdkWrapper sdk;
    return sdk;
}
FennicGamePcSdkWrapper& FennicGamePcSpecialSdk::Sdk() {
    static FennicGamePcSdkWrapper sdk;
    return sdk;
}
FennicGamePcSdkWrapper& FennicGameActivitySdk::Sdk() {
    static FennicGamePcSdkWrapper sdk;
    return sdk;
}
FennicGamePcSdkWrapper& FennicGamePcAnalyticsSdk::Sdk() {
    static FennicGamePcSdkWrapper sdk;
    return sdk;
}

// The value is stored before the library is called, so later events carry it as "versionCode" even
// if this call throws DesktopSdkError.
void FennicGamePcAnalyticsSdk::GameAppVersion(const Text& value) {
    gameAppVersion = value;
    Sdk().setGameVersion(value, std::nullopt);
}

void FennicGamePcAnalyticsSdk::GameResVersion(const Text& value) {
    gameResVersion = value;
    Sdk().setGameVersion(std::nullopt, value);
}

// The map is not const because halcorTrackEvent adds to it. The keys are lowercase "roleid" and
// "serverid", unlike the "roleId" of GamePlayerRoleInfo::toMap.
void FennicGamePcAnalyticsSdk::trackEventRoleCreate(const Text& roleId, const Text& serverId,
                                                    const Text& level, const Text& vip, const Text& ip,
                                                    const Text& port) {
    TextMap m{{"roleid", OrNullText(roleId)}, {"serverid", OrNullText(serverId)},
              {"level", OrNullText(level)},   {"vip", OrNullText(vip)},
              {"ip", OrNullText(ip)},         {"port", OrNullText(port)}};
    halcorTrackEvent("Create_role", &m, std::nullopt);
}

void FennicGamePcAnalyticsSdk::trackEventRoleLogin(const Text& roleId, const Text& serverId,
                                                   const Text& level, const Text& vip, const Text& ip,
                                                   const Text& port) {
    TextMap m{{"roleid", OrNullText(roleId)}, {"serverid", OrNullText(serverId)},
              {"level", OrNullText(level)},   {"vip", OrNullText(vip)},
              {"ip", OrNullText(ip)},         {"port", OrNullText(port)}};
    halcorTrackEvent("roleLoginSDK", &m, std::nullopt);
}

void FennicGamePcAnalyticsSdk::trackEventRoleLoginError(const Text& roleId, const Text& serverId,
                                                        const Text& level, const Text& vip, const Text& ip,
                                                        const Text& port, const Text& errorCode,
                                                        const Text& errorMsg) {
    TextMap m{{"roleid", OrNullText(roleId)},
              {"serverid", OrNullText(serverId)},
              {"level", OrNullText(level)},
              {"vip", OrNullText(vip)},
              {"ip", OrNullText(ip)},
              {"port", OrNullText(port)},
              {"errorCode", OrNullText(errorCode)},
              {"errorMsg", OrNullText(errorMsg)}};
    halcorTrackEvent("roleLoginErrorSDK", &m, std::nullopt);
}

void FennicGamePcAnalyticsSdk::trackEventRoleLogout(const Text& roleId, const Text& serverId,
                                                    const Text& level, const Text& vip) {
    TextMap m{{"roleid", OrNullText(roleId)},
              {"serverid", OrNullText(serverId)},
              {"level", OrNullText(level)},
              {"vip", OrNullText(vip)}};
    halcorTrackEvent("roleLogoutSDK", &m, std::nullopt);
}

void FennicGamePcAnalyticsSdk::trackEventRoleUpdate(const Text& roleId, const Text& serverId,
                                                    const Text& level, const Text& vip) {
    TextMap m{{"roleid", OrNullText(roleId)},
              {"serverid", OrNullText(serverId)},
              {"level", OrNullText(level)},
              {"vip", OrNullText(vip)}};
    halcorTrackEvent("roleUpdateSDK", &m, std::nullopt);
}

// Picks the event name by status: 0 begin, 1 success, anything else error. Only status 2 also adds
// the error code and message; other numbers send the error name with the url alone.
void FennicGamePcAnalyticsSdk::StatusEvent(const char* begin, const char* success, const char* error,
                                           int status, const Text& url, const Text& errorCode,
                                           const Text& errorMsg) {
    TextMap m{{"url", OrNullText(url)}};
    const char* key = error;
    if (status == 0) {
        key = begin;
    } else if (status == 1) {
        key = success;
    } else if (status == 2) {
        m.Set("errorCode", OrNullText(errorCode));
        m.Set("errorMsg", OrNullText(errorMsg));
    }
    halcorTrackEvent(key, &m, std::nullopt);
}

void FennicGamePcAnalyticsSdk::halcorGameResReqEvent(int status, const Text& url, const Text& errorCode,
                                                     const Text& errorMsg) {
    StatusEvent("gameResReqBegin", "gameResReqSuccess", "gameResReqError", status, url, errorCode, errorMsg);
}
void FennicGamePcAnalyticsSdk::halcorGameUpdateAssetEvent(int status, const Text& url, const Text& errorCode,
                                                          const Text& errorMsg) {
    StatusEvent("gameUpdateAssetBegin", "gameUpdateAssetSuccess", "gameUpdateAssetError", status, url,
                errorCode, errorMsg);
}
void FennicGamePcAnalyticsSdk::halcorGameResDecEvent(int status, const Text& url, const Text& errorCode,
                                                     const Text& errorMsg) {
    StatusEvent("gameResDecBegin", "gameResDecSuccess", "gameResDecError", status, url, errorCode, errorMsg);
}
void FennicGamePcAnalyticsSdk::halcorGameGetServerListEvent(int status, const Text& url,
                                                            const Text& errorCode, const Text& errorMsg) {
    StatusEvent("gameGetServerListBegin", "gameGetServerListSuccess", "gameGetServerListError", status, url,
                errorCode, errorMsg);
}

// The event methods of this class all end here. The common fields are written into the caller's
// own map, which stays changed after the call.
void FennicGamePcAnalyticsSdk::halcorTrackEvent(const std::string& key, TextMap* map, const Text& val) {
    // Takes the place of a null map, so that the event still carries "uid" and "versionCode".
    TextMap own;
    TextMap& m = map ? *map : own;
    m.Set("uid", Sdk().tarvoUid());
    m.Set("versionCode", OrNullText(gameAppVersion));
    Sdk().halcorTrackEvent(key, &m, val);
}

}  // namespace OSTIK_MOBILEPCGAME_TARVO
