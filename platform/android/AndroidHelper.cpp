/*
 * Turns C++ calls into static Java calls on the Android shell and converts the text answers to
 * bool, numbers or strings. Sync goes through JavaMethodCall to PLATFORM_CLASS and brings back an
 * answer; Async goes through doSdk and onFuncCall to SDK_JAVA_CLASS and brings back none. Both
 * routes call the Java method jniCall with two strings, a method name and one argument text, so
 * several values have to be packed into that text as JSON or with a separator. The name strings
 * reach Java exactly as written, including their mixed case. No state is kept between calls: the
 * current shell is fetched and its class opened anew each time.
 */
#include "platform/android/AndroidHelper.h"

#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "platform/android/ShellAnswers.h"

namespace Platform {

namespace {

using Answer = std::optional<std::string>;

// The answer stays optional so that callers can choose what a missing one means. Without json the
// shell still gets two arguments, the second an empty string.
Answer Sync(const std::string& name, const std::string& json = "") {
    return AndroidHelper::JavaMethodCall(name, json);
}

// Reaches a different Java class than Sync, so moving a call from one helper to the other changes
// its receiver as well as dropping the answer.
void Async(const std::string& name, const std::string& json = "") {
    AndroidHelper::doSdk(name, json);
}

// Joins with '&' and keeps empty parts, so fields hold their position: {"a", "", "b"} gives "a&&b"
// and {"", "x"} gives "&x". The first flag is needed for that; testing out.empty() would lose the
// separator after a leading empty part. Parts are not escaped.
std::string Amp(std::initializer_list<std::string> parts) {
    std::string out;
    bool first = true;
    for (const auto& p : parts) {
        if (!first) out += '&';
        out += p;
        first = false;
    }
    return out;
}

// For log lines. Unlike Amp it tests out.empty(), so leading empty parts vanish: {"", "x"} gives
// "x", while {"a", "", "b"} gives "a" and "b" with two blanks between.
std::string Blanks(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

void LogCall(const char* op, std::initializer_list<std::string> args) {
    engine::Log::Info(std::string("AndroidHelper.") + op + "()   " + Blanks(args));
}

}  // namespace

std::optional<std::string> AndroidHelper::JavaMethodCall(const std::string& methodName,
                                                         const std::string& json) {
    AndroidShell& shell = AndroidShell::Current();
    // A named local, so the class object outlives the call that uses its handle.
    ShellClass cls(shell, PLATFORM_CLASS);
    return shell.CallStaticString(cls.handle(), "jniCall", {methodName, json});
}

// functionName is the first argument of jniCall here, not the Java method itself; onFuncCall takes
// the Java method name.
void AndroidHelper::doSdk(const std::string& functionName, const std::string& json) {
    onFuncCall("jniCall", {functionName, json});
}

void AndroidHelper::onFuncCall(const std::string& func, const std::vector<std::string>& args) {
    AndroidShell& shell = AndroidShell::Current();
    ShellClass cls(shell, SDK_JAVA_CLASS);
    shell.CallStaticVoid(cls.handle(), func, args);
}

// A missing answer becomes "", so callers can't tell it from an empty one.
std::string AndroidHelper::GetPlatformVersion() {
    return Sync("getAndroidVersion").value_or("");
}
void AndroidHelper::CallPlatformInterface(const std::string& paramJsonStr) {
    Async("CallPlatformInterface", paramJsonStr);
}
// Sends the same method name as CallPlatformInterface, but to PLATFORM_CLASS and with the answer
// handed back, nullopt included.
std::optional<std::string> AndroidHelper::CallPlatformInterfaceWithReturnValue(
    const std::string& paramJsonStr) {
    return Sync("CallPlatformInterface", paramJsonStr);
}
void AndroidHelper::SdkLogin() {
    Async("doLogin");
}
// The method name is given twice, once to the shell and once to the converter next to the answer;
// keep the two equal when renaming.
bool AndroidHelper::SdkIsHasLogin() {
    return AnswerIsOne("isHasLogin", Sync("isHasLogin"));
}
void AndroidHelper::SdkLogout() {
    Async("doLogout");
}
void AndroidHelper::SdkRoleCreate(const std::string& paramJson) {
    Async("OnRoleCreate", paramJson);
}
void AndroidHelper::SdkRoleLogin(const std::string& paramJson) {
    Async("OnRoleLogin", paramJson);
}
void AndroidHelper::SdkRoleLevelUp(const std::string& paramJson) {
    Async("OnRoleLevelUp", paramJson);
}
// The name travels in the json parameter as plain text; that parameter is passed on without being
// parsed.
void AndroidHelper::PickImage(const std::string& name) {
    Async("pickImage", name);
}

void AndroidHelper::CosUpload(const std::string& bucket, const std::string& cosPath,
                              const std::string& srcPath, const std::string& sign) {
    // The keys are part of what Java receives, so they have to change on both sides together.
    Json args = {{"bucket", bucket}, {"cosPath", cosPath}, {"srcPath", srcPath}, {"sign", sign}};
    Async("CosUpload", JsonText(args));
}

void AndroidHelper::SetGameInfoWithRoleId(const std::string&, const std::string&, const std::string&,
                                          const std::string&) {}

void AndroidHelper::RecordEvent(const std::string& evt, const TextMap& table) {
    Json args = Json::object();
    // Written before the table entries, so a table key "event" replaces evt. With evt "login" and
    // the pair level=5 the object holds event "login" and level "5".
    args["event"] = evt;
    for (const auto& [key, value] : table)
        args[key] = value;
    Async("recordEvent", JsonText(args));
}

void AndroidHelper::OpenUrl(const std::string& strUrl) {
    Async("openUrl", strUrl);
}
bool AndroidHelper::IsFromGameCenter() {
    return AnswerIsOne("isFromGameCenter", Sync("isFromGameCenter"));
}
// Goes through Sync to reach PLATFORM_CLASS; the answer is dropped.
void AndroidHelper::LaunchGameCenter() {
    Sync("launchGameCenter");
}

// Both insets have to be in the unit of Screen::width and height, since they are subtracted from
// them. With a 2400 by 1080 screen, x = 90 and y = 30 the result is origin (90, 30), width 2400 -
// 180 = 2220 and height 1050.
engine::Rect AndroidHelper::GetSafeArea() {
    float x = AnswerAsFloat("GetSafeAreaX", Sync("GetSafeAreaX"));
    float y = AnswerAsFloat("GetSafeAreaY", Sync("GetSafeAreaY"));
    // The side inset comes off both sides, the top inset off the top only.
    engine::Rect area(x, y, static_cast<float>(engine::Screen::width) - 2 * x,
                      static_cast<float>(engine::Screen::height) - y);
    engine::Log::Info("GetSafeArea, x = " + FormatFloat(area.x) + ", y = " + FormatFloat(area.y) +
                      ", width = " + FormatFloat(area.width) + ", height = " + FormatFloat(area.height));
    return area;
}

// Asks the same shell method as GetSafeArea but reads the answer as an integer.
int AndroidHelper::GetSafeAreaX() {
    return AnswerAsInt("GetSafeAreaX", Sync("GetSafeAreaX"));
}
int AndroidHelper::GetSafeAreaY() {
    return AnswerAsInt("GetSafeAreaY", Sync("GetSafeAreaY"));
}
void AndroidHelper::CopyToPasteboard(const std::string& str) {
    Sync("copyToPasteboard", str);
}

// Scales the shell's 0 to 255 range down to 0 to 1: an answer of 51 gives 0.2.
float AndroidHelper::GetBrightness() {
    return AnswerAsFloat("getBrightness", Sync("getBrightness")) / 255.0f;
}
float AndroidHelper::GetManualScreenBrightness() {
    return AnswerAsFloat("getManualScreenBrightness", Sync("getManualScreenBrightness")) / 255.0f;
}
float AndroidHelper::GetAutoScreenBrightness() {
    return AnswerAsFloat("getAutoScreenBrightness", Sync("getAutoScreenBrightness")) / 255.0f;
}
// Returned as the shell gives it, without the division by 255 that the three getters above apply,
// so compare it with them only after scaling.
float AndroidHelper::GetAutoScreenBrightnessOrg() {
    return AnswerAsFloat("getAutoScreenBrightnessOrg", Sync("getAutoScreenBrightnessOrg"));
}

// The reverse of the scaling in GetBrightness, with the save flag after a comma: 0.5 and true send
// 127.5, then ",1". value is not clamped here.
void AndroidHelper::SetBrightness(float value, bool saveToSys) {
    Sync("setBrightness", FormatFloat(value * 255.0f) + "," + (saveToSys ? "1" : "0"));
}

void AndroidHelper::UpdateBrightness(const std::string& type) {
    Sync("updateBrightness", type);
}
bool AndroidHelper::IsAutoBrightness() {
    return AnswerIsOne("isAutoBrightness", Sync("isAutoBrightness"));
}

// A fixed answer that doesn't involve the shell; the log text repeats the number, so change both
// together.
int AndroidHelper::GetMediaID() {
    engine::Log::Info("GetMediaID, media id = 2");
    return 2;
}

void AndroidHelper::SeeQRCode() {
    Async("seeQRCode");
}
std::string AndroidHelper::GetDeviceToken() {
    return Sync("getDeviceUDID").value_or("");
}
void AndroidHelper::SetCrashReportVersionInfo(const std::string& version) {
    Sync("resetVersionCode", version);
}
void AndroidHelper::SetCrashReportUid(const std::string& uid) {
    Sync("setCrashReportUid", uid);
}

// An empty text stops here and the shell is not called; other text, "{}" included, is sent on.
void AndroidHelper::DoPay(const std::string& paramJson) {
    if (paramJson.empty()) return;
    Async("doPay", paramJson);
}

// Passes nullopt through, unlike GetDeviceToken, so the caller has to handle a missing answer.
std::optional<std::string> AndroidHelper::GetPhoneTail() {
    return Sync("getPhoneTail");
}
std::optional<std::string> AndroidHelper::GetPhoneBrand() {
    return Sync("getPhoneBrand");
}
std::optional<std::string> AndroidHelper::BindOrChangeBindPhone() {
    return Sync("bindOrChangeBindPhone");
}
std::optional<std::string> AndroidHelper::VerifyPhoneState() {
    return Sync("verifyPhoneState");
}
std::string AndroidHelper::GetDefaultTimeZone() {
    return Sync("GetDefaultTimeZone").value_or("");
}

// Gives whole seconds: 28800000 becomes 28800, and -1500 would become -1, not -2.
std::int64_t AndroidHelper::GetTimeZoneOffset(const std::string& timeZoneName) {
    // Milliseconds from the shell; integer division truncates toward zero.
    return AnswerAsInt64("GetTimeZoneOffset", Sync("GetTimeZoneOffset", timeZoneName)) / 1000;
}

std::int64_t AndroidHelper::GetTimeZoneRawOffset(const std::string& timeZoneName) {
    return AnswerAsInt64("GetTimeZoneRawOffset", Sync("GetTimeZoneRawOffset", timeZoneName)) / 1000;
}

bool AndroidHelper::IsDaylightTime(const std::string& timeZoneName) {
    return AnswerIsOne("IsDaylightTime", Sync("IsDaylightTime", timeZoneName));
}

void AndroidHelper::StartRecordScreen() {
    Sync("StartRecordScreen");
}
// The flag is sent as "1" or "0", whereas CheckPermissions sends the words True and False.
void AndroidHelper::StopRecordScreen(bool showVideo) {
    Sync("StopRecordScreen", showVideo ? "1" : "0");
}
void AndroidHelper::CancelRecordScreen() {
    Sync("CancelRecordScreen");
}
bool AndroidHelper::IsSystemSupportScreenRecord() {
    return AnswerIsOne("IsSystemSupportScreenRecord", Sync("IsSystemSupportScreenRecord"));
}
bool AndroidHelper::IsScreenRecording() {
    return AnswerIsOne("IsScreenRecording", Sync("IsScreenRecording"));
}

// Carries a single key and value per event; RecordEvent takes a whole table.
void AndroidHelper::AddAFEvent(const std::string& eventName, const std::string& key,
                               const std::string& value) {
    Json args = {{"eventName", eventName}, {"key", key}, {"value", value}};
    Async("addAFEvent", JsonText(args));
}

void AndroidHelper::SetAvatarUrl(const std::string& avatarType, const std::string& avatarAddr) {
    Json args = {{"Type", avatarType}, {"Address", avatarAddr}};
    Async("SetAvatarUrl", JsonText(args));
}

void AndroidHelper::ShowSprite(const std::string& str) {
    Async("ShowSprite", str);
}
void AndroidHelper::HideSprite() {
    Async("HideSprite");
}
void AndroidHelper::CloseSprite() {
    Async("CloseSprite");
}
// No log line: the secret must not reach the log.
void AndroidHelper::SetWeiXinKey(const std::string& key, const std::string& secret) {
    // The order is fixed: key first, then secret.
    Async("SetWeiXinKey", Amp({key, secret}));
}

void AndroidHelper::SaveImageToGallery(const std::string& path) {
    engine::Log::Info("AndroidHelper.SaveImageToGallery()   " + path);
    Async("SaveImageToGallery", path);
}

// The name sent to Java is spelled "ShareWeiChat", unlike the one in the log line; aligning the
// two would call a different shell method.
void AndroidHelper::ShareWeChat(const std::string& path, const std::string& info) {
    LogCall("ShareWeChat", {path, info});
    Async("ShareWeiChat", Amp({path, info}));
}

void AndroidHelper::ShareWeChatWeb(const std::string& url, const std::string& title, const std::string& thumb,
                                   const std::string& desc) {
    LogCall("ShareWeChatWeb", {url, title, thumb, desc});
    // The three web shares use one shell method and differ in the leading number: 2 here, 1 for
    // ShareMomentsWeb, 3 for ShareWeiBoWeb. url is the first parameter but the last field, giving
    // "2&title&thumb&desc&url".
    Async("ShareWeb", Amp({"2", title, thumb, desc, url}));
}

void AndroidHelper::ShareMoments(const std::string& path, const std::string& info) {
    LogCall("ShareMoments", {path, info});
    Async("ShareMoments", Amp({path, info}));
}

void AndroidHelper::ShareMomentsWeb(const std::string& url, const std::string& title,
                                    const std::string& thumb, const std::string& desc) {
    LogCall("ShareMomentsWeb", {url, title, thumb, desc});
    Async("ShareWeb", Amp({"1", title, thumb, desc, url}));
}

void AndroidHelper::ShareWeiBo(const std::string& path, const std::string& info) {
    LogCall("ShareWeiBo", {path, info});
    Async("ShareWeiBo", Amp({path, info}));
}

void AndroidHelper::ShareWeiBoWeb(const std::string& url, const std::string& title, const std::string& thumb,
                                  const std::string& desc) {
    LogCall("ShareWeiBoWeb", {url, title, thumb, desc});
    Async("ShareWeb", Amp({"3", title, thumb, desc, url}));
}

void AndroidHelper::ShareContent(int type, const std::string& path, const std::string& info) {
    Async("ShareContent", Amp({std::to_string(type), path, info}));
}

// The general form of the web shares: type 2 sends the same text as ShareWeChatWeb, but without a
// log line.
void AndroidHelper::ShareWebContent(int type, const std::string& url, const std::string& title,
                                    const std::string& thumb, const std::string& desc) {
    Async("ShareWeb", Amp({std::to_string(type), title, thumb, desc, url}));
}

// Control runs the other way here: the event goes to the Lua side with an empty text, and the
// argument is ignored.
void AndroidHelper::OnBackPressed(const std::string&) {
    engine::Log::Info("AndroidHelper.OnBackPressed");
    CallLua("OnBackPressed", "");
}

bool AndroidHelper::CheckPermissions(const std::string& permissions, bool requestIfNeeded) {
    // The capitalised words go to the shell and into the log alike: permissions "A" with
    // requestIfNeeded true sends "A&True".
    const char* flag = requestIfNeeded ? "True" : "False";
    bool granted = AnswerAsBoolWord(Sync("checkPermissions", permissions + "&" + flag));
    engine::Log::Info("AndroidHelper.CheckPermissions permissions:" + permissions +
                      " requestIfNeeded:" + flag + " granted:" + (granted ? "True" : "False"));
    return granted;
}

}  // namespace Platform
