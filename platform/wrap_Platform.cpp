// The platform classes as the scripts see them. Host callbacks that the
// scripts set are held as functions of the host; these setters adapt the
// script function to them.

#include "platform/wrap_Platform.h"

#include "engine/lua/Callback.h"
#include "engine/lua/FunctionSlot.h"
#include "engine/lua/Class.h"
#include "engine/lua/Registration.h"
#include "engine/lua/SharedCallbacks.h"
#include "platform/android/AndroidHelper.h"
#include "platform/device/ApplicationTrigger.h"
#include "platform/facade/EditorHelper.h"
#include "platform/device/ForEditorUseWrapper.h"
#include "platform/voice/MessageVoice.h"
#include "platform/device/NotchScreenAdapt.h"
#include "platform/facade/PlatformVariants.h"
#include "platform/device/PlayMovie.h"
#include "platform/device/PushNotification.h"
#include "platform/voice/RealtimeVoice.h"
#include "platform/facade/wrap_JsonValue.h"
#include "platform/desktop/wrap_WinHelper.h"

namespace Platform {

namespace {

using engine::lua::Delegate;
// The relays are the class library's plain two-argument callbacks (two
// strings; a string and the values), shared with every member of a shape.
using ScriptCallbackFn = engine::lua::Action<const std::string&, const std::string&>;
using ResultCallBackFn = Delegate<struct ResultCallBackTag, void(const Json&)>;
using VoiceCallbackFn = engine::lua::Action<const std::string&, const Json&>;

// Turns a script delegate into the plain host function that PlatformHelper expects. CSCall,
// CSCallWithReturn and OpenUserTerm pass their callbacks through here.
PlatformHelper::ResultCallBack ToHost(const ResultCallBackFn& fn) {
    // An empty delegate has to become an empty host function. Wrapped in the lambda below it would
    // look like a set callback to a host that tests for one, and the call would then land on an
    // empty delegate.
    if (!fn) return {};
    // The capture is by value, so the host function carries its own delegate and can be called
    // after the wrapper that built it has returned.
    return [fn](const Json& params) { fn(params); };
}

// The facades keep plain functions; the script delegate lives inside them,
// so the slots take nil, a function and the "+=" and removal forms.
void SetHelperCallback(PlatformHelper& self, lua_State* L) {
    // Setter half of the write-only "callback" property in BindHelper. It takes the Lua state
    // instead of a converted argument, because the slot code has to look at the script value
    // itself to tell the accepted forms apart. The two string parameters must stay in step with
    // ScriptCallbackFn, the delegate type that BindPlatformHelper names for scripts.
    engine::lua::AssignFunctionSlot<
        engine::lua::DelegateCall<ScriptCallbackFn, const std::string&, const std::string&>>(self.callback, L);
}

// Same scheme as SetHelperCallback, but the second argument handed to the script is a Json value
// rather than a string, so it uses VoiceCallbackFn, which BindMessageVoice names.
void SetVoiceCallback(MessageVoice& self, lua_State* L) {
    engine::lua::AssignFunctionSlot<engine::lua::DelegateCall<VoiceCallbackFn, const std::string&, const Json&>>(
        self.callback, L);
}

// Stands in for the host function in the binding because the callback types differ: scripts supply
// a ResultCallBackFn, the host takes a ResultCallBack. An empty cb arrives there as an empty
// function.
void CSCall(const std::string& funcName, Json params, ResultCallBackFn cb) {
    PlatformHelper::CSCallPlatformInterface(funcName, params, ToHost(cb));
}
// Unlike CSCall this also hands back a direct result, next to whatever the callback delivers. The
// optional keeps "no result" apart from a result that is itself a Json value.
std::optional<Json> CSCallWithReturn(const std::string& funcName, Json params, ResultCallBackFn cb) {
    return PlatformHelper::CSCallPlatformInterfaceWithReturnValue(funcName, params, ToHost(cb));
}
// Needed only for the callback conversion; bound as a method, so the first parameter receives the
// script's self.
void OpenUserTerm(PlatformHelper& self, ResultCallBackFn cb) {
    self.OpenUserTerm(ToHost(cb));
}
// The map is taken by value, so the wrapper owns the table converted from the script for the
// length of the call.
void RecordEvent(PlatformHelper& self, const std::string& evt, TextMap table) {
    self.RecordEvent(evt, table);
}
PlatformHelper* GetHelper() {
    return PlatformHelper::GetHelper();
}
// Counterpart of RecordEvent with self typed as AndroidHelper, so the name is looked up in the
// Android class first and the function fits that class's registration.
void AndroidRecordEvent(AndroidHelper& self, const std::string& evt, TextMap table) {
    self.RecordEvent(evt, table);
}
// Getter of the "debug" property; it reads the field directly.
bool GetDebug(PlatformHelper& self) {
    return self.debug;
}
// Assigning the property writes the field and nothing more. The SetDebug method is bound
// separately in BindHelper, so a script that assigns "debug" does not run that method.
void SetDebugField(PlatformHelper& self, bool v) {
    self.debug = v;
}

// Reply and notification builders; two-argument forms are told apart by
// the argument: a string is JSON text, a table a map of values, anything
// else a JSON value.
void FromCS1(const std::string& name) {
    // OnCallbackFromCS is overloaded, and the bare name would not tell the binder which overload
    // is meant. Each wrapper fixes one parameter list, which gives staticOverloads in
    // BindEditorHelper a distinct function to choose from.
    EditorHelper::OnCallbackFromCS(name);
}
// The text is passed on as it came; no JSON parsing happens at this level.
void FromCSText(const std::string& name, const std::string& text) {
    EditorHelper::OnCallbackFromCS(name, text);
}
void FromCSMap(const std::string& name, ValueMap map) {
    EditorHelper::OnCallbackFromCS(name, map);
}
// The widest of the two-argument forms: a number or a boolean, for example, is neither text nor a
// table and so ends up here as a Json value.
void FromCSJson(const std::string& name, Json value) {
    EditorHelper::OnCallbackFromCS(name, value);
}
// The four-argument form is recognised by its argument count, so it does not compete with the
// two-argument wrappers.
void FromCSFull(const std::string& name, Json params, Json platform, bool use) {
    EditorHelper::OnCallbackFromCS(name, params, platform, use);
}
// The notification wrappers follow the same pattern as the FromCS ones, with a one-argument form
// and three two-argument forms but no four-argument form.
void Notify1(const std::string& name) {
    EditorHelper::OnInvokeCallBackByNotification(name);
}
void NotifyText(const std::string& name, const std::string& text) {
    EditorHelper::OnInvokeCallBackByNotification(name, text);
}
void NotifyMap(const std::string& name, ValueMap map) {
    EditorHelper::OnInvokeCallBackByNotification(name, map);
}
// Takes the values that are neither text nor a table, as FromCSJson does for replies.
void NotifyJson(const std::string& name, Json value) {
    EditorHelper::OnInvokeCallBackByNotification(name, value);
}

// The engine getter returns a reference; taking its address lets scripts work on that same object
// instead of a copy.
MessageVoice* GetMessageVoice() {
    return &MessageVoice::getMessageVoiceEngine();
}
// Reads the held pointer without going through getMessageVoiceEngine, so the result is null while
// nothing is held. Ownership stays with MessageVoice::instance; the raw pointer must not be
// deleted or kept beyond it.
MessageVoice* MessageVoiceInstance() {
    return MessageVoice::instance.get();
}
// Passes the address of the object behind the reference, as GetMessageVoice does.
RealtimeVoice* GetRealtimeVoice() {
    return &RealtimeVoice::getRealtimeVoice();
}
// Only looks at the holder, so a script can get null here; the holder keeps ownership.
RealtimeVoice* RealtimeVoiceInstance() {
    return RealtimeVoice::instance.get();
}
// Static data is exposed through a pair of functions, because staticProperty is given accessors.
bool MessageVoiceDebug() {
    return MessageVoice::isDebug;
}
// Writes the flag alone. The setDebug function is a separate entry in BindMessageVoice and is not
// called from here.
void MessageVoiceSetDebug(bool v) {
    MessageVoice::isDebug = v;
}
bool RealtimeVoiceDebug() {
    return RealtimeVoice::isDebug;
}
// As with the message voice flag, assignment from a script bypasses setDebug.
void RealtimeVoiceSetDebug(bool v) {
    RealtimeVoice::isDebug = v;
}
// Scripts see the side as a plain integer, so the enum's numeric values are part of the script
// interface: reordering its members would change what existing scripts mean by a number.
int GetScreenSide(NotchScreenAdapt& self) {
    return static_cast<int>(self.screenSide);
}
// Inverse of the cast in GetScreenSide, so a number read from one object can be assigned to
// another and selects the same side.
void SetScreenSide(NotchScreenAdapt& self, int side) {
    self.screenSide = static_cast<NotchScreenAdapt::ScrceenSide>(side);
}
// The result reaches scripts typed as the base engine::Object, whatever kind of asset the path
// names.
engine::Object* LoadAssetAtPath(const std::string& path) {
    return ForEditorUseWrapper::LoadAssetAtPath(path);
}

// Builds the base class registration that the Android, editor, iOS and NonHelper classes name as
// their parent. The quoted strings are the names scripts use, so renaming a C++ member leaves
// scripts working as long as its string stays. Free functions such as RecordEvent and OpenUserTerm
// are registered as methods by taking the object as their first parameter.
void BindHelper(lua_State* L) {
    using P = PlatformHelper;
    // "callback" below has nullptr for its getter, so no getter function is supplied for it, while
    // "debug" has both halves. Entries that take &P::Name bind the host member directly; the
    // wrappers above are used where an argument or a field needs adapting.
    engine::lua::Class<P, engine::GameBehaviour>(L, "Platform.PlatformHelper")
        .component()
        .staticField<&P::BUNDLE_RES_VERSION>("BUNDLE_RES_VERSION")
        .staticField<&P::PATCH_RES_VERSION>("PATCH_RES_VERSION")
        .staticField<&P::IS_SUBMIT_AUDIT>("IS_SUBMIT_AUDIT")
        .property<nullptr, &SetHelperCallback>("callback")
        .property<&GetDebug, &SetDebugField>("debug")
        .method<&P::SetDebug>("SetDebug")
        .method<&P::CallLua>("CallLua")
        .staticMethod<&GetHelper>("GetHelper")
        .staticMethod<&P::EngineSendMessage>("EngineSendMessage")
        .staticMethod<&CSCall>("CSCallPlatformInterface")
        .staticMethod<&CSCallWithReturn>("CSCallPlatformInterfaceWithReturnValue")
        .staticMethod<&P::GetIOSVersion>("GetIOSVersion")
        .staticMethod<&P::GetChannelIdInt>("GetChannelIdInt")
        .method<&P::OnInit>("OnInit")
        .method<&P::GetSDKOSInt>("GetSDKOSInt")
        .method<&P::GetPlatformVersion>("GetPlatformVersion")
        .method<&P::GetCDN_MAINPath>("GetCDN_MAINPath")
        .method<&P::GetCDN_CONFPath>("GetCDN_CONFPath")
        .method<&P::CallPlatformInterface>("CallPlatformInterface")
        .method<&P::CallPlatformInterfaceWithReturnValue>("CallPlatformInterfaceWithReturnValue")
        .method<&P::AccountManager>("AccountManager")
        .method<&P::Invite>("Invite")
        .method<&P::InitFloatButton>("InitFloatButton")
        .method<&P::ShowFloatButton>("ShowFloatButton")
        .method<&P::OpenSdkService>("OpenSdkService")
        .method<&P::SdkRestart>("SdkRestart")
        .method<&P::SdkLogin>("SdkLogin")
        .method<&P::SdkIsHasLogin>("SdkIsHasLogin")
        .method<&P::SdkLogout>("SdkLogout")
        .method<&P::SdkIsDuringAppCheck>("SdkIsDuringAppCheck")
        .method<&P::SdkRoleCreate>("SdkRoleCreate")
        .method<&P::SdkRoleLogin>("SdkRoleLogin")
        .method<&P::SdkRoleLevelUp>("SdkRoleLevelUp")
        .method<&P::SdkRoleLogout>("SdkRoleLogout")
        .method<&P::PickImage>("PickImage")
        .method<&P::CosUpload>("CosUpload")
        .method<&P::ResetAudioCategory>("ResetAudioCategory")
        .method<&P::SetGameInfoWithRoleId>("SetGameInfoWithRoleId")
        .method<&P::GetVersion>("GetVersion")
        .method<&RecordEvent>("RecordEvent")
        .method<&P::OpenUrl>("OpenUrl")
        .method<&P::GetChannelId>("GetChannelId")
        .method<&P::IsFromGameCenter>("IsFromGameCenter")
        .method<&P::LaunchGameCenter>("LaunchGameCenter")
        .method<&P::GetSafeArea>("GetSafeArea")
        .method<&P::GetSafeAreaX>("GetSafeAreaX")
        .method<&P::GetSafeAreaY>("GetSafeAreaY")
        .method<&P::CopyToPasteboard>("CopyToPasteboard")
        .method<&P::GetBrightness>("GetBrightness")
        .method<&P::GetManualScreenBrightness>("GetManualScreenBrightness")
        .method<&P::GetAutoScreenBrightness>("GetAutoScreenBrightness")
        .method<&P::GetAutoScreenBrightnessOrg>("GetAutoScreenBrightnessOrg")
        .method<&P::SetBrightness>("SetBrightness")
        .method<&P::UpdateBrightness>("UpdateBrightness")
        .method<&P::IsAutoBrightness>("IsAutoBrightness")
        .method<&P::GetMediaID>("GetMediaID")
        .method<&P::GetRegionID>("GetRegionID")
        .method<&P::SeeQRCode>("SeeQRCode")
        .method<&P::GetDeviceToken>("GetDeviceToken")
        .method<&P::SetCrashReportVersionInfo>("SetCrashReportVersionInfo")
        .method<&P::SetCrashReportUid>("SetCrashReportUid")
        .method<&P::DoPay>("DoPay")
        .method<&P::GetPhoneTail>("GetPhoneTail")
        .method<&P::GetPhoneBrand>("GetPhoneBrand")
        .method<&P::BindOrChangeBindPhone>("BindOrChangeBindPhone")
        .method<&P::VerifyPhoneState>("VerifyPhoneState")
        .method<&P::GetDefaultTimeZone>("GetDefaultTimeZone")
        .method<&P::GetTimeZoneOffset>("GetTimeZoneOffset")
        .method<&P::GetTimeZoneRawOffset>("GetTimeZoneRawOffset")
        .method<&P::IsDaylightTime>("IsDaylightTime")
        .method<&P::GameResReqEvent>("GameResReqEvent")
        .method<&P::GameUpdateAssetEvent>("GameUpdateAssetEvent")
        .method<&P::GameResDecEvent>("GameResDecEvent")
        .method<&OpenUserTerm>("OpenUserTerm")
        .method<&P::SDKInit>("SDKInit")
        .method<&P::StartRecordScreen>("StartRecordScreen")
        .method<&P::StopRecordScreen>("StopRecordScreen")
        .method<&P::CancelRecordScreen>("CancelRecordScreen")
        .method<&P::IsSystemSupportScreenRecord>("IsSystemSupportScreenRecord")
        .method<&P::IsScreenRecording>("IsScreenRecording")
        .method<&P::AddAFEvent>("AddAFEvent")
        .method<&P::SetAvatarUrl>("SetAvatarUrl")
        .method<&P::ShowSprite>("ShowSprite")
        .method<&P::HideSprite>("HideSprite")
        .method<&P::CloseSprite>("CloseSprite")
        .method<&P::SetWeiXinKey>("SetWeiXinKey")
        .method<&P::SaveImageToGallery>("SaveImageToGallery")
        .method<&P::ShareWeChat>("ShareWeChat")
        .method<&P::ShareWeChatWeb>("ShareWeChatWeb")
        .method<&P::ShareMoments>("ShareMoments")
        .method<&P::ShareMomentsWeb>("ShareMomentsWeb")
        .method<&P::ShareWeiBo>("ShareWeiBo")
        .method<&P::ShareWeiBoWeb>("ShareWeiBoWeb")
        .method<&P::ShareContent>("ShareContent")
        .method<&P::ShareWebContent>("ShareWebContent")
        .method<&P::OnShare>("OnShare")
        .method<&P::ShouldShareWithType>("ShouldShareWithType")
        .method<&P::OnBackPressed>("OnBackPressed")
        .method<&P::CheckPermissions>("CheckPermissions")
        .method<&P::IosQuestionTabReq>("IosQuestionTabReq")
        .method<&P::OnSendAccurateKeyword>("OnSendAccurateKeyword")
        .method<&P::OnReqCollectQues>("OnReqCollectQues")
        .method<&P::OnSpriteAction>("OnSpriteAction")
        .finish();
}

}  // namespace

// Prepares what the class registration relies on, namely the component types and the script names
// of the callback types, and then binds the class itself.
void BindPlatformHelper(lua_State* L) {
    // Scripts add the switcher and the trigger components by type name.
    RegisterComponentTypes();
    // ResultCallBackFn is built with its own tag type, which makes it a distinct C++ type even if
    // another delegate has the same void(const Json&) signature. That is what lets it carry a name
    // of its own.
    engine::lua::NameCallback<ResultCallBackFn>("Platform.PlatformHelper.ResultCallBack");
    // This type has no private tag, so the name belongs to the shared two-string shape and not to
    // PlatformHelper alone.
    engine::lua::NameCallback<ScriptCallbackFn>("Action<string, string>");
    // Done last, when the callback types used in the signatures already have their names.
    BindHelper(L);
}

// Derives from the PlatformHelper binding, so entries not repeated here, such as "callback",
// "debug" or AccountManager, come from the base registration. RecordEvent goes through its wrapper
// with the Android self type. The two class-name constants are copied into std::string, so the
// registration receives values and not references to the static members.
void BindAndroidHelper(lua_State* L) {
    using A = AndroidHelper;
    // The back-end shows its own overrides beside the base's operations, so a
    // script that lists the back-end's members sees what it serves itself.
    engine::lua::Class<AndroidHelper, PlatformHelper>(L, "Platform.AndroidHelper")
        .component()
        .constant("PLATFORM_CLASS", std::string(AndroidHelper::PLATFORM_CLASS))
        .constant("SDK_JAVA_CLASS", std::string(AndroidHelper::SDK_JAVA_CLASS))
        .staticMethod<&AndroidHelper::JavaMethodCall>("JavaMethodCall")
        .staticMethod<&AndroidHelper::doSdk>("doSdk")
        .staticMethod<&AndroidHelper::onFuncCall>("onFuncCall")
        .method<&A::GetPlatformVersion>("GetPlatformVersion")
        .method<&A::CallPlatformInterface>("CallPlatformInterface")
        .method<&A::CallPlatformInterfaceWithReturnValue>("CallPlatformInterfaceWithReturnValue")
        .method<&A::SdkLogin>("SdkLogin")
        .method<&A::SdkIsHasLogin>("SdkIsHasLogin")
        .method<&A::SdkLogout>("SdkLogout")
        .method<&A::SdkRoleCreate>("SdkRoleCreate")
        .method<&A::SdkRoleLogin>("SdkRoleLogin")
        .method<&A::SdkRoleLevelUp>("SdkRoleLevelUp")
        .method<&A::PickImage>("PickImage")
        .method<&A::CosUpload>("CosUpload")
        .method<&A::SetGameInfoWithRoleId>("SetGameInfoWithRoleId")
        .method<&AndroidRecordEvent>("RecordEvent")
        .method<&A::OpenUrl>("OpenUrl")
        .method<&A::IsFromGameCenter>("IsFromGameCenter")
        .method<&A::LaunchGameCenter>("LaunchGameCenter")
        .method<&A::GetSafeArea>("GetSafeArea")
        .method<&A::GetSafeAreaX>("GetSafeAreaX")
        .method<&A::GetSafeAreaY>("GetSafeAreaY")
        .method<&A::CopyToPasteboard>("CopyToPasteboard")
        .method<&A::GetBrightness>("GetBrightness")
        .method<&A::GetManualScreenBrightness>("GetManualScreenBrightness")
        .method<&A::GetAutoScreenBrightness>("GetAutoScreenBrightness")
        .method<&A::GetAutoScreenBrightnessOrg>("GetAutoScreenBrightnessOrg")
        .method<&A::SetBrightness>("SetBrightness")
        .method<&A::UpdateBrightness>("UpdateBrightness")
        .method<&A::IsAutoBrightness>("IsAutoBrightness")
        .method<&A::GetMediaID>("GetMediaID")
        .method<&A::SeeQRCode>("SeeQRCode")
        .method<&A::GetDeviceToken>("GetDeviceToken")
        .method<&A::SetCrashReportVersionInfo>("SetCrashReportVersionInfo")
        .method<&A::SetCrashReportUid>("SetCrashReportUid")
        .method<&A::DoPay>("DoPay")
        .method<&A::GetPhoneTail>("GetPhoneTail")
        .method<&A::GetPhoneBrand>("GetPhoneBrand")
        .method<&A::BindOrChangeBindPhone>("BindOrChangeBindPhone")
        .method<&A::VerifyPhoneState>("VerifyPhoneState")
        .method<&A::GetDefaultTimeZone>("GetDefaultTimeZone")
        .method<&A::GetTimeZoneOffset>("GetTimeZoneOffset")
        .method<&A::GetTimeZoneRawOffset>("GetTimeZoneRawOffset")
        .method<&A::IsDaylightTime>("IsDaylightTime")
        .method<&A::StartRecordScreen>("StartRecordScreen")
        .method<&A::StopRecordScreen>("StopRecordScreen")
        .method<&A::CancelRecordScreen>("CancelRecordScreen")
        .method<&A::IsSystemSupportScreenRecord>("IsSystemSupportScreenRecord")
        .method<&A::IsScreenRecording>("IsScreenRecording")
        .method<&A::AddAFEvent>("AddAFEvent")
        .method<&A::SetAvatarUrl>("SetAvatarUrl")
        .method<&A::ShowSprite>("ShowSprite")
        .method<&A::HideSprite>("HideSprite")
        .method<&A::CloseSprite>("CloseSprite")
        .method<&A::SetWeiXinKey>("SetWeiXinKey")
        .method<&A::SaveImageToGallery>("SaveImageToGallery")
        .method<&A::ShareWeChat>("ShareWeChat")
        .method<&A::ShareWeChatWeb>("ShareWeChatWeb")
        .method<&A::ShareMoments>("ShareMoments")
        .method<&A::ShareMomentsWeb>("ShareMomentsWeb")
        .method<&A::ShareWeiBo>("ShareWeiBo")
        .method<&A::ShareWeiBoWeb>("ShareWeiBoWeb")
        .method<&A::ShareContent>("ShareContent")
        .method<&A::ShareWebContent>("ShareWebContent")
        .method<&A::OnBackPressed>("OnBackPressed")
        .method<&A::CheckPermissions>("CheckPermissions")
        .finish();
}

// Registers the editor back-end. Besides its own versions of three base operations it adds the two
// overloaded static entry points through which replies and notifications are fed in.
void BindEditorHelper(lua_State* L) {
    // The overload wrappers are listed from narrow to wide: text, then table, then any Json value.
    // The Json form accepts what the others leave over, so a new two-argument form belongs before
    // it.
    engine::lua::Class<EditorHelper, PlatformHelper>(L, "Platform.EditorHelper")
        .component()
        .method<&EditorHelper::OnInit>("OnInit")
        .method<&EditorHelper::CallPlatformInterface>("CallPlatformInterface")
        .method<&EditorHelper::CallPlatformInterfaceWithReturnValue>("CallPlatformInterfaceWithReturnValue")
        .staticOverloads<&FromCS1, &FromCSText, &FromCSMap, &FromCSJson, &FromCSFull>("OnCallbackFromCS")
        .staticOverloads<&Notify1, &NotifyText, &NotifyMap, &NotifyJson>("OnInvokeCallBackByNotification")
        .finish();
}

// Adds no entries of its own: scripts get the type name and the component registration, and calls
// go through the PlatformHelper entries. A member pointer to a virtual function still dispatches
// on the actual object, so any virtual operation that IOSHelper overrides runs its own version.
void BindIOSHelper(lua_State* L) {
    engine::lua::Class<IOSHelper, PlatformHelper>(L, "Platform.IOSHelper").component().finish();
}

// Binds the message voice facade. No constructor is registered, so scripts obtain the object
// through getMessageVoiceEngine or read "instance", which may be null.
void BindMessageVoice(lua_State* L) {
    // Names the string-and-Json callback before the class whose "callback" slot takes it.
    engine::lua::NameCallback<VoiceCallbackFn>("Action<string, Json>");
    // "callback" has a setter only, as in BindHelper. The engine member is bound as a field, with
    // no wrapper in between.
    engine::lua::Class<MessageVoice>(L, "Platform.MessageVoice")
        .staticMethod<&GetMessageVoice>("getMessageVoiceEngine")
        .staticProperty<&MessageVoiceInstance>("instance")
        .staticProperty<&MessageVoiceDebug, &MessageVoiceSetDebug>("isDebug")
        .staticMethod<&MessageVoice::setDebug>("setDebug")
        .field<&MessageVoice::mVoiceEngine>("mVoiceEngine")
        .property<nullptr, &SetVoiceCallback>("callback")
        .method<&MessageVoice::RegisterCallback>("RegisterCallback")
        .method<&MessageVoice::SetAppInfo>("SetAppInfo")
        .method<&MessageVoice::CallLua>("CallLua")
        .finish();
}

// Like the iOS class, a bare subclass: the type can be named and added as a component, and its
// operations are found in the PlatformHelper registration.
void BindNonHelper(lua_State* L) {
    engine::lua::Class<NonHelper, PlatformHelper>(L, "Platform.NonHelper").component().finish();
}

// The empty argument list registers a constructor without parameters. Both operations are static,
// so scripts can call them without creating an object.
void BindPushNotification(lua_State* L) {
    engine::lua::Class<PushNotification>(L, "Platform.PushNotification")
        .ctor<engine::lua::Args<>>()
        .staticMethod<&PushNotification::NotifyMessage>("NotifyMessage")
        .staticMethod<&PushNotification::CleanNotification>("CleanNotification")
        .finish();
}

// Mirrors the message voice registration in its getter, "instance" and "isDebug", but has no
// callback slot, so no delegate type is named here.
void BindRealtimeVoice(lua_State* L) {
    engine::lua::Class<RealtimeVoice>(L, "Platform.RealtimeVoice")
        .staticMethod<&GetRealtimeVoice>("getRealtimeVoice")
        .staticProperty<&RealtimeVoiceInstance>("instance")
        .staticProperty<&RealtimeVoiceDebug, &RealtimeVoiceSetDebug>("isDebug")
        .staticMethod<&RealtimeVoice::setDebug>("setDebug")
        .field<&RealtimeVoice::mRtcEngine>("mRtcEngine")
        .field<&RealtimeVoice::mAudioEffectManager>("mAudioEffectManager")
        .method<&RealtimeVoice::setAppId>("setAppId")
        .method<&RealtimeVoice::createEngine>("createEngine")
        .method<&RealtimeVoice::destroyEngine>("destroyEngine")
        .finish();
}

// Registers a component whose events scripts can subscribe to.
void BindApplicationTrigger(lua_State* L) {
    // The orientation callback needs a readable name of its own, since its argument is an engine
    // enum and not one of the shapes named elsewhere in these registrations.
    engine::lua::NameCallback<engine::lua::Action<engine::ScreenOrientation>>("Action<ScreenOrientation>");
    // The three events are bound with slot, straight to the members of ApplicationTrigger; no
    // setter like SetHelperCallback is written for them.
    engine::lua::Class<ApplicationTrigger, engine::GameBehaviour>(L, "ApplicationTrigger")
        .component()
        .slot<&ApplicationTrigger::onApplicationPause>("onApplicationPause")
        .slot<&ApplicationTrigger::onScreenOrientationChange>("onScreenOrientationChange")
        .slot<&ApplicationTrigger::onApplicationQuit>("onApplicationQuit")
        .method<&ApplicationTrigger::SetMainCameraCullingMask>("SetMainCameraCullingMask")
        .finish();
}

// The side goes through the integer accessors, so scripts need no registration of the enum type
// here.
void BindNotchScreenAdapt(lua_State* L) {
    engine::lua::Class<NotchScreenAdapt, engine::GameBehaviour>(L, "NotchScreenAdapt")
        .component()
        .property<&GetScreenSide, &SetScreenSide>("screenSide")
        .finish();
}

// Can be constructed without arguments, though its single operation is static and works without an
// object.
void BindForEditorUseWrapper(lua_State* L) {
    engine::lua::Class<ForEditorUseWrapper>(L, "ForEditorUseWrapper")
        .ctor<engine::lua::Args<>>()
        .staticMethod<&LoadAssetAtPath>("LoadAssetAtPath")
        .finish();
}

// Has static functions only and registers no constructor, so scripts use it as a plain function
// table.
void BindPlayMovie(lua_State* L) {
    engine::lua::Class<PlayMovie>(L, "PlayMovie")
        .staticMethod<&PlayMovie::playmovie>("playmovie")
        .staticMethod<&PlayMovie::vibrate>("vibrate")
        .finish();
}

// Only builds the list; nothing is registered until the caller runs it. PlatformHelper stands
// ahead of the classes here that name it as their base (Android, editor, iOS, NonHelper), and a
// new back-end should likewise go after it.
engine::lua::BindList GetPlatformBindList() {
    return {BindApplicationTrigger, BindNotchScreenAdapt, BindForEditorUseWrapper, BindPlayMovie,
            BindPlatformHelper,     BindAndroidHelper,    BindEditorHelper,        BindIOSHelper,
            BindMessageVoice,       BindNonHelper,        BindPushNotification,    BindRealtimeVoice,
            BindWinHelper};
}

// Builds a fresh list on each call and runs it against the given state.
void BindPlatform(lua_State* L) {
    engine::lua::RegisterNow(L, GetPlatformBindList());
}

}  // namespace Platform
