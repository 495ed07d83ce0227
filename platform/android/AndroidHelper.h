/*
 * Declares the Android side of the platform facade as thin calls over two shell classes, with no
 * data members of its own. Three static calls reach the bridges without needing an object, and the
 * overrides give the facade typed operations on top of them. Only the synchronous bridge hands a
 * text back, so an operation that needs the shell's answer at once cannot be moved to the other
 * bridge. Answers arrive as texts while the overrides return flags, numbers and optional texts,
 * which is the gap the readers in ShellAnswers.h close.
 */
#pragma once
// Platform.AndroidHelper: the facade's back-end for Android phones. It
// overrides the service operations by calls into the application shell:
// "sync" calls go through the synchronous bridge and return the shell's
// answer text, "async" calls through the fire-and-forget bridge. Answers
// that take time come back as engine messages to the facade.

#include <optional>
#include <string>
#include <vector>

#include "platform/android/AndroidShell.h"
#include "platform/facade/PlatformHelper.h"

namespace Platform {

// Each operation below is marked override, so a signature that drifts from PlatformHelper stops
// the build instead of quietly leaving the base version in use.
class AndroidHelper : public PlatformHelper {
public:
    // Both names are aliases of the shell's own constants. DefaultShell and RecordingShell compare
    // the full class name, so a different spelling here would make FindClass return 0 and opening
    // a ShellClass throw.
    static constexpr const char* PLATFORM_CLASS = kShellPlatformClass;  // Synchronous bridge.
    static constexpr const char* SDK_JAVA_CLASS = kShellSdkClass;       // Fire-and-forget bridge.

    // The synchronous bridge call; a shell error is raised to the caller
    // after the class handle is released.
    static std::optional<std::string> JavaMethodCall(const std::string& methodName, const std::string& json);
    // The fire-and-forget bridge call.
    static void doSdk(const std::string& functionName, const std::string& json);
    // Calls the static method `func` of the fire-and-forget class.
    static void onFuncCall(const std::string& func, const std::vector<std::string>& args);

    std::string GetPlatformVersion() override;
    void CallPlatformInterface(const std::string& paramJsonStr) override;
    // The optional keeps a null text from the shell apart from an empty one. DefaultShell answers
    // this call name with "", which is a present but empty text.
    std::optional<std::string> CallPlatformInterfaceWithReturnValue(const std::string& paramJsonStr) override;
    void SdkLogin() override;
    bool SdkIsHasLogin() override;
    void SdkLogout() override;
    void SdkRoleCreate(const std::string& paramJson) override;
    void SdkRoleLogin(const std::string& paramJson) override;
    void SdkRoleLevelUp(const std::string& paramJson) override;
    void PickImage(const std::string& name) override;
    void CosUpload(const std::string& bucket, const std::string& cosPath, const std::string& srcPath,
                   const std::string& sign) override;
    void SetGameInfoWithRoleId(const std::string& roleId, const std::string& roleName,
                               const std::string& serverId, const std::string& serverName) override;
    void RecordEvent(const std::string& evt, const TextMap& table) override;
    void OpenUrl(const std::string& strUrl) override;
    bool IsFromGameCenter() override;
    void LaunchGameCenter() override;
    engine::Rect GetSafeArea() override;
    int GetSafeAreaX() override;
    int GetSafeAreaY() override;
    void CopyToPasteboard(const std::string& str) override;
    // Shell brightness texts run on a scale where 255 is full: DefaultShell answers "255", which
    // its table equates with 255 / 255 = 1.0 for the facade.
    float GetBrightness() override;
    float GetManualScreenBrightness() override;
    float GetAutoScreenBrightness() override;
    // The scale differs from the other brightness reads: DefaultShell answers "1" here, not "255",
    // so the two kinds of answer must not be converted alike.
    float GetAutoScreenBrightnessOrg() override;
    void SetBrightness(float value, bool saveToSys) override;
    void UpdateBrightness(const std::string& type) override;
    bool IsAutoBrightness() override;
    int GetMediaID() override;
    void SeeQRCode() override;
    std::string GetDeviceToken() override;
    void SetCrashReportVersionInfo(const std::string& version) override;
    void SetCrashReportUid(const std::string& uid) override;
    void DoPay(const std::string& paramJson) override;
    // For this and the next three operations, no text is a valid result. DefaultShell scripts a
    // null text for them, so callers must test the optional before using it.
    std::optional<std::string> GetPhoneTail() override;
    std::optional<std::string> GetPhoneBrand() override;
    std::optional<std::string> BindOrChangeBindPhone() override;
    std::optional<std::string> VerifyPhoneState() override;
    std::string GetDefaultTimeZone() override;
    // The offsets are 64-bit, matching AnswerAsInt64, which raises a PlatformError for a null or
    // non-numeric text. DefaultShell answers "0".
    std::int64_t GetTimeZoneOffset(const std::string& timeZoneName) override;
    std::int64_t GetTimeZoneRawOffset(const std::string& timeZoneName) override;
    bool IsDaylightTime(const std::string& timeZoneName) override;
    void StartRecordScreen() override;
    void StopRecordScreen(bool showVideo) override;
    void CancelRecordScreen() override;
    bool IsSystemSupportScreenRecord() override;
    bool IsScreenRecording() override;
    void AddAFEvent(const std::string& eventName, const std::string& key, const std::string& value) override;
    void SetAvatarUrl(const std::string& avatarType, const std::string& avatarAddr) override;
    void ShowSprite(const std::string& str) override;
    void HideSprite() override;
    void CloseSprite() override;
    void SetWeiXinKey(const std::string& key, const std::string& secret) override;
    void SaveImageToGallery(const std::string& path) override;
    void ShareWeChat(const std::string& path, const std::string& info) override;
    void ShareWeChatWeb(const std::string& url, const std::string& title, const std::string& thumb,
                        const std::string& desc) override;
    void ShareMoments(const std::string& path, const std::string& info) override;
    void ShareMomentsWeb(const std::string& url, const std::string& title, const std::string& thumb,
                         const std::string& desc) override;
    void ShareWeiBo(const std::string& path, const std::string& info) override;
    void ShareWeiBoWeb(const std::string& url, const std::string& title, const std::string& thumb,
                       const std::string& desc) override;
    void ShareContent(int type, const std::string& path, const std::string& info) override;
    void ShareWebContent(int type, const std::string& url, const std::string& title, const std::string& thumb,
                         const std::string& desc) override;
    void OnBackPressed(const std::string& json) override;
    // DefaultShell answers this with the word "False", not with "0" like the other flags.
    // AnswerAsBoolWord reads such words, while AnswerIsOne would turn even "True" into false.
    bool CheckPermissions(const std::string& permissions, bool requestIfNeeded) override;
};

}  // namespace Platform
