#pragma once
// Platform.PlatformHelper: the single door to operating-system and publisher
// services, a component on the root object "Platform". Every service
// operation is virtual with a harmless default, so the class itself serves a
// device without platform services; a back-end subclass overrides what its
// platform offers. Replies and notifications arrive as engine messages by
// handler name and reach the scripts through `callback`.
//
// The generic call by name (the envelope) is built and routed here too: a
// request names a function, its parameters and an optional callback key;
// replies come back as "OnCallbackFromPlatform" messages and go either to a
// callback this host registered or to the scripts.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Object.h"
#include "platform/facade/Json.h"

namespace Platform {

class PlatformHelper : public engine::GameBehaviour {
public:
    // A host callback for the parsed parameters of a reply.
    using ResultCallBack = std::function<void(const Json&)>;
    // The scripts' callback: script function name, parameter text.
    using ScriptCallback = std::function<void(const std::string&, const std::string&)>;

    PlatformHelper();

    ScriptCallback callback;  // Set by the scripts; unset drops every relay.
    bool debug = false;       // Handlers log their name before they relay.

    static inline engine::Ref<PlatformHelper> helper;                       // Cached facade (GetHelper).
    static inline int resultCallBackIndex = 0;                              // Counter of callback keys.
    static inline std::map<std::string, ResultCallBack> resultCallBackMap;  // Key -> waiting host callback.
    static inline std::string BUNDLE_RES_VERSION = "999.999.999";           // Set by start-up.
    static inline std::string PATCH_RES_VERSION = "999";                    // Set by start-up.
    static inline bool IS_SUBMIT_AUDIT = false;                             // Store-review flag.
    // Content-delivery root lists, filled by the resource registry; empty
    // until then.
    static inline std::vector<std::string> CDN_MAIN;  // Main roots.
    static inline std::vector<std::string> CDN_CONF;  // Configuration roots.

    // ---- Static operations ----
    // The facade on the root object "/Platform", cached; null when absent.
    static PlatformHelper* GetHelper();
    // Calls, at once, every component on the facade's object that handles
    // the message `methodName`, with `value`.
    static void EngineSendMessage(std::string_view methodName, const std::string& value);
    // A null `params` sends an empty object; an empty `resultCallBack` asks
    // for no answer.
    static std::string GenerateCallPlatformInterfacePlatformJsonStr(const std::string& funcName,
                                                                    const Json& params = Json(),
                                                                    ResultCallBack resultCallBack = {});
    static void CSCallPlatformInterface(const std::string& funcName, const Json& params = Json(),
                                        ResultCallBack resultCallBack = {});
    // The "_RESULT_" member of the synchronous answer. No facade, an empty
    // or absent answer, or one without "_RESULT_" give nullopt (a missing
    // service is never an error); an answer that is not JSON raises.
    static std::optional<Json> CSCallPlatformInterfaceWithReturnValue(const std::string& funcName,
                                                                      const Json& params = Json(),
                                                                      ResultCallBack resultCallBack = {});
    static std::string GetIOSVersion() { return ""; }
    static int GetChannelIdInt() { return 4; }

    // ---- Instance operations ----
    void SetDebug(bool isDebug) { debug = isDebug; }
    void CallLua(const std::string& func, const std::string& param);

    // ---- Service operations (defaults of a device without services) ----
    virtual void OnInit() {}
    virtual int GetSDKOSInt() { return 0; }
    virtual std::string GetPlatformVersion() { return ""; }
    virtual std::string GetCDN_MAINPath(int iIndex);
    virtual std::string GetCDN_CONFPath(int iIndex);
    virtual void CallPlatformInterface(const std::string& paramJsonStr);
    virtual std::optional<std::string> CallPlatformInterfaceWithReturnValue(const std::string& paramJsonStr);
    virtual void AccountManager(const std::string& roleInfoJsonStr);
    virtual void Invite(int invitationType);
    virtual void InitFloatButton(const std::string& roleInfoJsonStr);
    virtual void ShowFloatButton(bool enable);
    virtual void OpenSdkService(const std::string& roleInfoJsonStr);
    virtual void SdkRestart() {}
    virtual void SdkLogin() {}
    virtual bool SdkIsHasLogin() { return false; }
    virtual void SdkLogout() {}
    virtual int SdkIsDuringAppCheck() { return 0; }
    virtual void SdkRoleCreate(const std::string& paramJson);
    virtual void SdkRoleLogin(const std::string& paramJson);
    virtual void SdkRoleLevelUp(const std::string& paramJson);
    virtual void SdkRoleLogout(const std::string& paramJson);
    virtual void PickImage(const std::string& name);
    virtual void CosUpload(const std::string& bucket, const std::string& cosPath, const std::string& srcPath,
                           const std::string& sign);
    virtual void ResetAudioCategory() {}
    virtual void SetGameInfoWithRoleId(const std::string& roleId, const std::string& roleName,
                                       const std::string& serverId, const std::string& serverName);
    virtual std::string GetVersion();
    virtual void RecordEvent(const std::string& evt, const TextMap& table);
    virtual void OpenUrl(const std::string& strUrl);
    virtual std::string GetChannelId() { return "4"; }
    virtual bool IsFromGameCenter() { return false; }
    virtual void LaunchGameCenter() {}
    virtual engine::Rect GetSafeArea();
    virtual int GetSafeAreaX() { return 0; }
    virtual int GetSafeAreaY() { return 0; }
    virtual void CopyToPasteboard(const std::string& str);
    virtual float GetBrightness() { return 1.0f; }
    virtual float GetManualScreenBrightness() { return GetBrightness(); }
    virtual float GetAutoScreenBrightness() { return GetBrightness(); }
    virtual float GetAutoScreenBrightnessOrg() { return GetBrightness(); }
    virtual void SetBrightness(float value, bool saveToSys);
    virtual void UpdateBrightness(const std::string& type);
    virtual bool IsAutoBrightness() { return true; }
    virtual int GetMediaID() { return -1; }
    virtual int GetRegionID() { return -1; }
    virtual void SeeQRCode() {}
    virtual std::string GetDeviceToken() { return ""; }
    virtual void SetCrashReportVersionInfo(const std::string& version);
    virtual void SetCrashReportUid(const std::string& uid);
    virtual void DoPay(const std::string& paramJson);
    virtual std::optional<std::string> GetPhoneTail() { return std::nullopt; }
    virtual std::optional<std::string> GetPhoneBrand() { return std::nullopt; }
    virtual std::optional<std::string> BindOrChangeBindPhone() { return std::nullopt; }
    virtual std::optional<std::string> VerifyPhoneState() { return std::nullopt; }
    virtual std::string GetDefaultTimeZone() { return ""; }
    virtual std::int64_t GetTimeZoneOffset(const std::string& timeZoneName);
    virtual std::int64_t GetTimeZoneRawOffset(const std::string& timeZoneName);
    virtual bool IsDaylightTime(const std::string& timeZoneName);
    virtual void GameResReqEvent(int type, const std::string& url, const std::string& errCode,
                                 const std::string& errMsg);
    virtual void GameUpdateAssetEvent(int type, const std::string& url, const std::string& errCode,
                                      const std::string& errMsg);
    virtual void GameResDecEvent(int type, const std::string& errMsg);
    virtual void OpenUserTerm(ResultCallBack callBack);
    virtual void SDKInit();
    virtual void StartRecordScreen() {}
    virtual void StopRecordScreen(bool showVideo);
    virtual void CancelRecordScreen() {}
    virtual bool IsSystemSupportScreenRecord() { return false; }
    virtual bool IsScreenRecording() { return false; }
    virtual void AddAFEvent(const std::string& eventName, const std::string& key, const std::string& value);
    virtual void SetAvatarUrl(const std::string& avatarType, const std::string& avatarAddr);
    virtual void ShowSprite(const std::string& str);
    virtual void HideSprite() {}
    virtual void CloseSprite() {}
    virtual void SetWeiXinKey(const std::string& key, const std::string& secret);
    virtual void SaveImageToGallery(const std::string& path);
    virtual void ShareWeChat(const std::string& path, const std::string& info);
    virtual void ShareWeChatWeb(const std::string& url, const std::string& title, const std::string& thumb,
                                const std::string& desc);
    virtual void ShareMoments(const std::string& path, const std::string& info);
    virtual void ShareMomentsWeb(const std::string& url, const std::string& title, const std::string& thumb,
                                 const std::string& desc);
    virtual void ShareWeiBo(const std::string& path, const std::string& info);
    virtual void ShareWeiBoWeb(const std::string& url, const std::string& title, const std::string& thumb,
                               const std::string& desc);
    virtual void ShareContent(int type, const std::string& path, const std::string& info);
    virtual void ShareWebContent(int type, const std::string& url, const std::string& title,
                                 const std::string& thumb, const std::string& desc);
    virtual void OnShare();
    virtual bool ShouldShareWithType(const std::string& json);
    virtual void OnBackPressed(const std::string& json);
    virtual bool CheckPermissions(const std::string& permissions, bool requestIfNeeded);

    // ---- Message handlers (engine messages of the same name, one text) ----
    void OnReceiveLowMemory(const std::string& param);
    void OnSdkLoginSucceed(const std::string& param);
    void OnSdkLoginFail(const std::string& param);
    void OnSdkLogoutSucceed(const std::string& param);
    void OnPickImage(const std::string& name);
    void OnCosUploadSuccess(const std::string& param);
    void OnCosUploadFailed(const std::string& param);
    void OnSdkInitSucceed(const std::string& param);
    void OnSdkInitFail(const std::string& param);
    void OnSdkDumSuccess(const std::string& param);
    void OnSdkDumFail(const std::string& param);
    void OnSdkDumCancel(const std::string& param);
    void OnBindPhoneSuccess(const std::string& phoneTail);
    void OnVerifyPhoneSuccess(const std::string& phoneTail);
    void OnVerifyPhoneFail(const std::string& phoneTail);
    void OnScreenBrightnessChange(const std::string& type);
    void OnScreenRecordStartSuccess(const std::string& param);
    void OnScreenRecordStartFail(const std::string& param);
    void OnScreenRecordStopSuccess(const std::string& param);
    void OnScreenRecordStopFail(const std::string& param);
    void OnScreenRecordCancelSuccess(const std::string& param);
    void OnScreenRecordCancelFail(const std::string& param);
    void OnScreenRecordError(const std::string& param);
    void OnSaveImageToGallery(const std::string& param);
    void IosQuestionTabReq(const std::string& tabId);
    void OnSendAccurateKeyword(const std::string& accurateKeyword);
    void OnReqCollectQues(const std::string& keyword);
    void OnSpriteAction(const std::string& jsonstr);
    // Routes a reply to the host callback registered under its key, or
    // relays the text unchanged to the scripts' "OnCallbackFromPlatform".
    void OnCallbackFromPlatform(const std::string& platformJsonStr);

    // Every handler name with the script function it relays to, in table
    // order (the engine messages this component answers besides
    // "OnCallbackFromPlatform").
    struct HandlerInfo {
        const char* handler;                                 // Engine message name.
        const char* scriptFunction;                          // Name passed to the scripts.
        bool alwaysLog;                                      // Logs the argument even without `debug`.
        void (PlatformHelper::*method)(const std::string&);  // The handler.
    };
    static const std::vector<HandlerInfo>& Handlers();

private:
    void Relay(const HandlerInfo& info, const std::string& param);
    void RelayByName(const char* handler, const std::string& param);
};

}  // namespace Platform
