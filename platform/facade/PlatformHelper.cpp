/*
 * Carries calls from the host program to a platform back end and brings replies and notifications
 * back. An outgoing call becomes a JSON envelope with a function name, parameters and a callback
 * key, and leaves through the cached facade's virtual methods, which a subclass can override.
 * Incoming engine messages are bound in the constructor: those listed in the handler table pass
 * their text on to the script callback, while OnCallbackFromPlatform parses its text first and may
 * give the parameters to a waiting host callback. Both directions meet in the static
 * resultCallBackMap, where a callback is stored before its request leaves and removed after its
 * reply is handled.
 */
#include "engine/io/BoundedJson.h"
#include "platform/facade/PlatformHelper.h"

#include <algorithm>
#include <any>
#include <exception>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "platform/facade/PlatformError.h"

namespace Platform {

namespace {

// The text of a message argument: a string of any form, or "" for none.
std::string ArgText(const engine::MessageArg& arg) {
    if (!arg.has_value()) return {};
    // std::any_cast matches the stored type exactly and converts nothing, so each accepted form of
    // text needs its own test.
    if (auto* s = std::any_cast<std::string>(&arg)) return *s;
    // A null pointer counts as empty text, because building a std::string from null is undefined.
    if (auto* c = std::any_cast<const char*>(&arg)) return *c ? *c : "";
    if (auto* v = std::any_cast<std::string_view>(&arg)) return std::string(*v);
    // When a message is delivered, the wrapper made in the constructor catches this, so the
    // handler does not run and the error is logged.
    throw PlatformError("platform message argument is not a text");
}

// Clamps the index instead of rejecting it: with three roots, 5 gives the last root, at index 2,
// and -1 gives the first. Only an empty list gives "".
std::string PickRoot(const std::vector<std::string>& roots, int index) {
    if (roots.empty()) return "";
    // The size is held as an int so that a negative index compares as negative; against an
    // unsigned size it would turn into a huge value and select the last root.
    int n = static_cast<int>(roots.size());
    if (index >= n) index = n - 1;
    if (index < 0) index = 0;
    return roots[static_cast<std::size_t>(index)];
}

}  // namespace

// The one table behind both directions of a notification: the constructor registers a message for
// each row, and RelayByName looks up the same rows for the script name and the logging choice. A
// new handler needs a row here and a method that passes the row's exact handler name.
const std::vector<PlatformHelper::HandlerInfo>& PlatformHelper::Handlers() {
    using P = PlatformHelper;
    // Built on the first call and kept for the rest of the program, so the references and name
    // pointers taken from it stay valid. The first two names usually agree, but the OnSdkDum rows
    // reach the scripts under OnSdkPay names.
    static const std::vector<HandlerInfo> table = {
        {"OnReceiveLowMemory", "OnReceiveLowMemory", false, &P::OnReceiveLowMemory},
        {"OnSdkLoginSucceed", "OnSdkLoginSucceed", false, &P::OnSdkLoginSucceed},
        {"OnSdkLoginFail", "OnSdkLoginFail", false, &P::OnSdkLoginFail},
        {"OnSdkLogoutSucceed", "OnSdkLogoutSucceed", false, &P::OnSdkLogoutSucceed},
        {"OnPickImage", "OnPickImage", false, &P::OnPickImage},
        {"OnCosUploadSuccess", "OnCosUploadSuccess", false, &P::OnCosUploadSuccess},
        {"OnCosUploadFailed", "OnCosUploadFailed", false, &P::OnCosUploadFailed},
        {"OnSdkInitSucceed", "OnSdkInitSucceed", false, &P::OnSdkInitSucceed},
        {"OnSdkInitFail", "OnSdkInitFail", false, &P::OnSdkInitFail},
        {"OnSdkDumSuccess", "OnSdkPaySuccess", false, &P::OnSdkDumSuccess},
        {"OnSdkDumFail", "OnSdkPayFail", false, &P::OnSdkDumFail},
        {"OnSdkDumCancel", "OnSdkPayCancel", false, &P::OnSdkDumCancel},
        {"OnBindPhoneSuccess", "OnBindPhoneSuccess", false, &P::OnBindPhoneSuccess},
        {"OnVerifyPhoneSuccess", "OnVerifyPhoneSuccess", false, &P::OnVerifyPhoneSuccess},
        {"OnVerifyPhoneFail", "OnVerifyPhoneFail", false, &P::OnVerifyPhoneFail},
        {"OnScreenBrightnessChange", "OnScreenBrightnessChange", false, &P::OnScreenBrightnessChange},
        {"OnScreenRecordStartSuccess", "OnScreenRecordStartSuccess", false, &P::OnScreenRecordStartSuccess},
        {"OnScreenRecordStartFail", "OnScreenRecordStartFail", false, &P::OnScreenRecordStartFail},
        {"OnScreenRecordStopSuccess", "OnScreenRecordStopSuccess", false, &P::OnScreenRecordStopSuccess},
        {"OnScreenRecordStopFail", "OnScreenRecordStopFail", false, &P::OnScreenRecordStopFail},
        {"OnScreenRecordCancelSuccess", "OnScreenRecordCancelSuccess", false,
         &P::OnScreenRecordCancelSuccess},
        {"OnScreenRecordCancelFail", "OnScreenRecordCancelFail", false, &P::OnScreenRecordCancelFail},
        {"OnScreenRecordError", "OnScreenRecordError", false, &P::OnScreenRecordError},
        {"OnSaveImageToGallery", "OnSaveImageToGallery", true, &P::OnSaveImageToGallery},
        {"IosQuestionTabReq", "IosQuestionTabReq", true, &P::IosQuestionTabReq},
        {"OnSendAccurateKeyword", "OnSendAccurateKeyword", true, &P::OnSendAccurateKeyword},
        {"OnReqCollectQues", "OnReqCollectQues", true, &P::OnReqCollectQues},
        {"OnSpriteAction", "OnSpriteAction", true, &P::OnSpriteAction},
    };
    return table;
}

PlatformHelper::PlatformHelper() {
    // A failing handler is logged and its message lost, as any message the
    // engine delivers; the frame goes on.
    auto bind = [this](const char* name, void (PlatformHelper::*method)(const std::string&)) {
        // The lambda keeps only the name pointer, not a copy of the text, so names must outlive
        // the registration; string literals do. It acts on the component passed in as self, and
        // the cast requires that to be a PlatformHelper.
        RegisterMessage(name, [name, method](engine::Component& self, const engine::MessageArg& arg) {
            try {
                (static_cast<PlatformHelper&>(self).*method)(ArgText(arg));
            } catch (const std::exception& e) {
                engine::Log::Exception(std::string("PlatformHelper.") + name + ": " + e.what());
            }
        });
    };
    for (const auto& info : Handlers())
        bind(info.handler, info.method);
    // Bound on its own because it has no table row: it decodes its text and chooses a receiver
    // instead of relaying straight away.
    bind("OnCallbackFromPlatform", &PlatformHelper::OnCallbackFromPlatform);
}

// ---- Statics ----

PlatformHelper* PlatformHelper::GetHelper() {
    // The search runs only while the cached reference tests false. A failed search leaves it
    // reset, so the next call looks again and finds a facade that was created in the meantime.
    if (!helper) {
        helper.Reset();
        if (engine::GameObject* go = engine::GameObject::Find("/Platform"))
            if (auto* facade = go->GetComponent<PlatformHelper>())
                helper = engine::Ref<PlatformHelper>(facade);
    }
    return helper.Get();
}

// Without a facade the message is dropped silently.
void PlatformHelper::EngineSendMessage(std::string_view methodName, const std::string& value) {
    if (PlatformHelper* facade = GetHelper()) facade->gameObject()->SendMessage(methodName, value);
}

// Builds the request text and, when there is a callback, registers it under a new key. For the
// first request with a callback, OpenUserTerm gives the key "fatigueModule.OpenUserTerm_CS_0". The
// reply must carry this key unchanged for OnCallbackFromPlatform to find the callback.
std::string PlatformHelper::GenerateCallPlatformInterfacePlatformJsonStr(const std::string& funcName,
                                                                         const Json& params,
                                                                         ResultCallBack resultCallBack) {
    Json request = Json::object();
    request["_FUNC_NAME_"] = funcName;
    // The member is present even when no answer is wanted; empty text then stands for no key.
    request["_CALL_BACK_"] = "";
    request["_PARAMS_"] = params.is_null() ? Json::object() : params;
    if (resultCallBack) {
        // The counter is shared by all functions and advances only for requests with a callback.
        // It keeps two pending requests to the same function apart.
        int n = resultCallBackIndex++;
        std::string key = funcName + "_CS_" + std::to_string(n);
        request["_CALL_BACK_"] = key;
        // Stored before the text is returned, so a reply that arrives while the platform call is
        // still running already finds its callback.
        resultCallBackMap[key] = std::move(resultCallBack);
    }
    return JsonText(request);
}

void PlatformHelper::CSCallPlatformInterface(const std::string& funcName, const Json& params,
                                             ResultCallBack resultCallBack) {
    PlatformHelper* facade = GetHelper();
    // Checked before the envelope is built, so without a facade no callback is registered for a
    // request that is never sent.
    if (!facade) return;
    std::string text =
        GenerateCallPlatformInterfacePlatformJsonStr(funcName, params, std::move(resultCallBack));
    if (!text.empty()) facade->CallPlatformInterface(text);
}

// The direct answer and the callback are separate channels: this returns what the platform answers
// at once, while a callback given here still waits in the map for a later message with its key.
std::optional<Json> PlatformHelper::CSCallPlatformInterfaceWithReturnValue(const std::string& funcName,
                                                                           const Json& params,
                                                                           ResultCallBack resultCallBack) {
    PlatformHelper* facade = GetHelper();
    if (!facade) return std::nullopt;
    std::string text =
        GenerateCallPlatformInterfacePlatformJsonStr(funcName, params, std::move(resultCallBack));
    if (text.empty()) return std::nullopt;
    std::optional<std::string> answer = facade->CallPlatformInterfaceWithReturnValue(text);
    // No answer, or an answer without a result, is a service that is not
    // there: callers get none rather than an error.
    if (!answer || answer->empty()) return std::nullopt;
    Json parsed;
    try {
        // The catch order below matters: parse_error derives from Json::exception, so the general
        // clause has to come last or the byte position would be lost.
        parsed = engine::ParseBoundedJson<Json>(*answer);
    } catch (const Json::parse_error& e) {
        throw PlatformError("answer of " + funcName + " is not JSON (byte " + std::to_string(e.byte) + ")");
    } catch (const engine::JsonDepthError& e) {
        throw PlatformError("answer of " + funcName + " is " + e.what());
    } catch (const Json::exception&) {  // a number out of range
        throw PlatformError("answer of " + funcName + " is not JSON");
    }
    // Valid JSON of another kind, such as a bare number or an array, counts as no result and not
    // as an error.
    if (!parsed.is_object()) return std::nullopt;
    auto it = parsed.find("_RESULT_");
    if (it == parsed.end()) return std::nullopt;
    // Handed over as it stands: a result that is itself JSON inside a string stays a string,
    // unlike "_PARAMS_" in OnCallbackFromPlatform, which is parsed a second time.
    return *it;
}

// ---- Instance operations ----

void PlatformHelper::CallLua(const std::string& func, const std::string& param) {
    // Returns before the log line, so a debug log of CallLua means that a script callback was set.
    if (!callback) return;
    if (debug) engine::Log::Info("PlatformHelper.CallLua " + func);
    callback(func, param);
}

// Logs according to the row, then relays under the row's script name. Rows with alwaysLog write
// the whole argument to the log, so that flag does not suit a handler whose text must stay
// private.
void PlatformHelper::Relay(const HandlerInfo& info, const std::string& param) {
    if (info.alwaysLog) {
        // Comparing member pointers is dependable here because OnSpriteAction is not virtual; for
        // virtual functions the result would be unspecified.
        if (info.method == &PlatformHelper::OnSpriteAction)
            engine::Log::Info("Fairy OnSpriteAction JsonStr = " + param);
        else
            engine::Log::Info(std::string("PlatformHelper.") + info.handler + " " + param);
    } else if (debug) {
        // The handler's name only: login and payment texts carry tokens.
        engine::Log::Info(std::string("PlatformHelper.") + info.handler);
    }
    // The script name may differ from the message name: OnSdkDumFail arrives here and the scripts
    // receive "OnSdkPayFail" with the same text.
    CallLua(info.scriptFunction, param);
}

// Searches the table by the text of the name, not by pointer. A name without a row relays nothing
// and reports nothing, so the literal in a handler and its table row must change together.
void PlatformHelper::RelayByName(const char* handler, const std::string& param) {
    for (const auto& info : Handlers())
        if (std::string_view(info.handler) == handler) return Relay(info, param);
}

// This and the handlers down to OnSpriteAction differ only in the name they pass; the script name
// and the logging come from the table. A message runs through the constructor's wrapper, the
// handler, RelayByName, Relay and CallLua, in that order.
void PlatformHelper::OnReceiveLowMemory(const std::string& p) {
    RelayByName("OnReceiveLowMemory", p);
}
void PlatformHelper::OnSdkLoginSucceed(const std::string& p) {
    RelayByName("OnSdkLoginSucceed", p);
}
void PlatformHelper::OnSdkLoginFail(const std::string& p) {
    RelayByName("OnSdkLoginFail", p);
}
void PlatformHelper::OnSdkLogoutSucceed(const std::string& p) {
    RelayByName("OnSdkLogoutSucceed", p);
}
void PlatformHelper::OnPickImage(const std::string& p) {
    RelayByName("OnPickImage", p);
}
void PlatformHelper::OnCosUploadSuccess(const std::string& p) {
    RelayByName("OnCosUploadSuccess", p);
}
void PlatformHelper::OnCosUploadFailed(const std::string& p) {
    RelayByName("OnCosUploadFailed", p);
}
void PlatformHelper::OnSdkInitSucceed(const std::string& p) {
    RelayByName("OnSdkInitSucceed", p);
}
void PlatformHelper::OnSdkInitFail(const std::string& p) {
    RelayByName("OnSdkInitFail", p);
}
// The scripts see this one as "OnSdkPaySuccess"; the name passed here is still the handler name,
// since that is the column searched.
void PlatformHelper::OnSdkDumSuccess(const std::string& p) {
    RelayByName("OnSdkDumSuccess", p);
}
void PlatformHelper::OnSdkDumFail(const std::string& p) {
    RelayByName("OnSdkDumFail", p);
}
void PlatformHelper::OnSdkDumCancel(const std::string& p) {
    RelayByName("OnSdkDumCancel", p);
}
void PlatformHelper::OnBindPhoneSuccess(const std::string& p) {
    RelayByName("OnBindPhoneSuccess", p);
}
void PlatformHelper::OnVerifyPhoneSuccess(const std::string& p) {
    RelayByName("OnVerifyPhoneSuccess", p);
}
void PlatformHelper::OnVerifyPhoneFail(const std::string& p) {
    RelayByName("OnVerifyPhoneFail", p);
}
// Only tells the scripts; it calls neither UpdateBrightness nor SetBrightness.
void PlatformHelper::OnScreenBrightnessChange(const std::string& p) {
    RelayByName("OnScreenBrightnessChange", p);
}
void PlatformHelper::OnScreenRecordStartSuccess(const std::string& p) {
    RelayByName("OnScreenRecordStartSuccess", p);
}
void PlatformHelper::OnScreenRecordStartFail(const std::string& p) {
    RelayByName("OnScreenRecordStartFail", p);
}
void PlatformHelper::OnScreenRecordStopSuccess(const std::string& p) {
    RelayByName("OnScreenRecordStopSuccess", p);
}
void PlatformHelper::OnScreenRecordStopFail(const std::string& p) {
    RelayByName("OnScreenRecordStopFail", p);
}
void PlatformHelper::OnScreenRecordCancelSuccess(const std::string& p) {
    RelayByName("OnScreenRecordCancelSuccess", p);
}
void PlatformHelper::OnScreenRecordCancelFail(const std::string& p) {
    RelayByName("OnScreenRecordCancelFail", p);
}
void PlatformHelper::OnScreenRecordError(const std::string& p) {
    RelayByName("OnScreenRecordError", p);
}
// From here to OnSpriteAction the rows set alwaysLog, so the received text is logged even with
// debug off.
void PlatformHelper::OnSaveImageToGallery(const std::string& p) {
    RelayByName("OnSaveImageToGallery", p);
}
void PlatformHelper::IosQuestionTabReq(const std::string& p) {
    RelayByName("IosQuestionTabReq", p);
}
void PlatformHelper::OnSendAccurateKeyword(const std::string& p) {
    RelayByName("OnSendAccurateKeyword", p);
}
void PlatformHelper::OnReqCollectQues(const std::string& p) {
    RelayByName("OnReqCollectQues", p);
}
void PlatformHelper::OnSpriteAction(const std::string& p) {
    RelayByName("OnSpriteAction", p);
}

// For example, a message with "_FUNC_NAME_" "OnInvokeCallBack", "_CALL_BACK_"
// "fatigueModule.OpenUserTerm_CS_0" and "_PARAMS_" "{\"code\":0}" calls the callback stored under
// that key with an object whose code is 0, then removes the entry. The scripts do not see that
// message.
void PlatformHelper::OnCallbackFromPlatform(const std::string& platformJsonStr) {
    if (debug) engine::Log::Info("PlatformHelper.OnCallbackFromPlatform");
    Json message;
    try {
        message = engine::ParseBoundedJson<Json>(platformJsonStr);
    } catch (const Json::parse_error& e) {
        // The position only: the text may carry account data.
        throw PlatformError("platform message is not JSON (byte " + std::to_string(e.byte) + ")");
    } catch (const engine::JsonDepthError& e) {
        throw PlatformError(std::string("platform message is ") + e.what());
    } catch (const Json::exception&) {
        throw PlatformError("platform message is not JSON");
    }
    // The object test comes first because the member lookups below need an object. A missing name
    // is an error, while a name of another type is let through and ends up with the scripts.
    if (!message.is_object() || !message.contains("_FUNC_NAME_"))
        throw PlatformError("platform message has no _FUNC_NAME_");
    const Json& func = message["_FUNC_NAME_"];
    // The type is tested before get, which would throw on a value that is not a string.
    if (func.is_string() && func.get<std::string>() == "OnInvokeCallBack") {
        std::string key;
        if (auto it = message.find("_CALL_BACK_"); it != message.end() && it->is_string())
            key = it->get<std::string>();
        if (key.empty()) {
            // Logged but not thrown: control goes on to the relay at the end, so the scripts still
            // receive the message.
            engine::Log::Error("_CALL_BACK_ can not be null at OnInvokeCallBack");
        } else if (auto entry = resultCallBackMap.find(key); entry != resultCallBackMap.end()) {
            // Stays null when "_PARAMS_" is absent or an empty string, so a callback must accept a
            // null value as well as an object.
            Json params;
            if (auto p = message.find("_PARAMS_"); p != message.end()) {
                // Parameters may come as plain JSON or as JSON text inside a string. The first
                // kind is taken as it is, the second is parsed once more.
                if (!p->is_string())
                    params = *p;
                else if (!p->get<std::string>().empty()) {
                    try {
                        // If this throws, the callback has not run and its entry is still in the
                        // map, so a later readable reply with the same key can reach it.
                        params = engine::ParseBoundedJson<Json>(p->get<std::string>());
                    } catch (const Json::parse_error& e) {
                        // Names the key and the position but not the parameter text, which keeps
                        // the content out of the log.
                        throw PlatformError("parameters of the answer to " + key + " are not JSON (byte " +
                                            std::to_string(e.byte) + ")");
                    } catch (const engine::JsonDepthError& e) {
                        throw PlatformError("parameters of the answer to " + key + " are " + e.what());
                    } catch (const Json::exception&) {
                        throw PlatformError("parameters of the answer to " + key + " are not JSON");
                    }
                }
            }
            // Copied: the callback may make new requests, which touch the map.
            ResultCallBack answer = entry->second;
            answer(params);
            // Erased by key and not through the iterator, so it does no harm if the callback has
            // already removed the entry. Each key serves one completed reply: a second message
            // with it finds no entry and goes to the scripts. If the callback throws, this line is
            // skipped and the entry remains.
            resultCallBackMap.erase(key);
            return;
        }
    }
    // Reached by any other function name, by an empty key and by a key without an entry. The
    // scripts get the original text, not a rewritten form of the parsed message.
    CallLua("OnCallbackFromPlatform", platformJsonStr);
}

// ---- Service defaults ----

std::string PlatformHelper::GetCDN_MAINPath(int iIndex) {
    // Gives "" until CDN_MAIN is filled, so callers should be ready for an empty root.
    return PickRoot(CDN_MAIN, iIndex);
}
std::string PlatformHelper::GetCDN_CONFPath(int iIndex) {
    return PickRoot(CDN_CONF, iIndex);
}
void PlatformHelper::CallPlatformInterface(const std::string&) {}
std::optional<std::string> PlatformHelper::CallPlatformInterfaceWithReturnValue(const std::string&) {
    // Empty text is what CSCallPlatformInterfaceWithReturnValue turns into nullopt, so a device
    // without this service gives no result and raises no error.
    return std::string();
}
void PlatformHelper::AccountManager(const std::string&) {}
void PlatformHelper::Invite(int) {}
void PlatformHelper::InitFloatButton(const std::string&) {}
void PlatformHelper::ShowFloatButton(bool) {}
void PlatformHelper::OpenSdkService(const std::string&) {}
void PlatformHelper::SdkRoleCreate(const std::string&) {}
void PlatformHelper::SdkRoleLogin(const std::string&) {}
void PlatformHelper::SdkRoleLevelUp(const std::string&) {}
void PlatformHelper::SdkRoleLogout(const std::string&) {}
void PlatformHelper::PickImage(const std::string&) {}
void PlatformHelper::CosUpload(const std::string&, const std::string&, const std::string&,
                               const std::string&) {}
void PlatformHelper::SetGameInfoWithRoleId(const std::string&, const std::string&, const std::string&,
                                           const std::string&) {}
std::string PlatformHelper::GetVersion() {
    return BUNDLE_RES_VERSION + "." + PATCH_RES_VERSION;
}
void PlatformHelper::RecordEvent(const std::string&, const TextMap&) {}
void PlatformHelper::OpenUrl(const std::string& strUrl) {
    engine::Application::OpenURL(strUrl);
}
// Treats the whole screen as usable: at 1920 by 1080 the result is Rect(0, 0, 1920, 1080), which
// agrees with the zero offsets of GetSafeAreaX and GetSafeAreaY. An override should keep the three
// consistent.
engine::Rect PlatformHelper::GetSafeArea() {
    return engine::Rect(0, 0, static_cast<float>(engine::Screen::width),
                        static_cast<float>(engine::Screen::height));
}
void PlatformHelper::CopyToPasteboard(const std::string&) {}
void PlatformHelper::SetBrightness(float, bool) {}
void PlatformHelper::UpdateBrightness(const std::string&) {
    // Both calls are virtual, so a subclass that overrides only the getter and the setter gets a
    // working refresh. The type is ignored, and false asks that the value not be saved to the
    // system.
    SetBrightness(GetBrightness(), false);
}
void PlatformHelper::SetCrashReportVersionInfo(const std::string&) {}
void PlatformHelper::SetCrashReportUid(const std::string&) {}
void PlatformHelper::DoPay(const std::string&) {}
// The zone name is not looked at, so an unknown name also gives 0 and not an error.
std::int64_t PlatformHelper::GetTimeZoneOffset(const std::string&) {
    return 0;
}
std::int64_t PlatformHelper::GetTimeZoneRawOffset(const std::string&) {
    return 0;
}
bool PlatformHelper::IsDaylightTime(const std::string&) {
    return false;
}

// Sends the event through the general envelope, so a back end needs to override only
// CallPlatformInterface to receive it. The static call uses the facade from GetHelper, which need
// not be this object. No callback is given, so the key is empty.
void PlatformHelper::GameResReqEvent(int type, const std::string& url, const std::string& errCode,
                                     const std::string& errMsg) {
    Json params = {{"type", type}, {"url", url}, {"errCode", errCode}, {"errMsg", errMsg}};
    CSCallPlatformInterface("sdkModule.GameResReqEvent", params);
}

void PlatformHelper::GameUpdateAssetEvent(int type, const std::string& url, const std::string& errCode,
                                          const std::string& errMsg) {
    Json params = {{"type", type}, {"url", url}, {"errCode", errCode}, {"errMsg", errMsg}};
    CSCallPlatformInterface("sdkModule.GameUpdateAssetEvent", params);
}

void PlatformHelper::GameResDecEvent(int type, const std::string& errMsg) {
    // The JSON library reads a list made up only of pairs that start with a string as an object,
    // so this becomes an object with two members and not an array of arrays.
    Json params = {{"type", type}, {"errMsg", errMsg}};
    CSCallPlatformInterface("sdkModule.GameResDecEvent", params);
}

void PlatformHelper::OpenUserTerm(ResultCallBack callBack) {
    // The callback is moved into the map and runs when a reply with its key arrives. An empty one
    // asks for no answer.
    CSCallPlatformInterface("fatigueModule.OpenUserTerm", Json::object(), std::move(callBack));
}

void PlatformHelper::SDKInit() {
    // The explicit empty object gives the same envelope as leaving the parameters out, since null
    // is replaced by an empty object.
    CSCallPlatformInterface("sdkModule.SDKInit", Json::object());
}

void PlatformHelper::StopRecordScreen(bool) {}
void PlatformHelper::AddAFEvent(const std::string&, const std::string&, const std::string&) {}
void PlatformHelper::SetAvatarUrl(const std::string&, const std::string&) {}
void PlatformHelper::ShowSprite(const std::string&) {}
void PlatformHelper::SetWeiXinKey(const std::string&, const std::string&) {}
void PlatformHelper::SaveImageToGallery(const std::string&) {}
void PlatformHelper::ShareWeChat(const std::string&, const std::string&) {}
void PlatformHelper::ShareWeChatWeb(const std::string&, const std::string&, const std::string&,
                                    const std::string&) {}
void PlatformHelper::ShareMoments(const std::string&, const std::string&) {}
void PlatformHelper::ShareMomentsWeb(const std::string&, const std::string&, const std::string&,
                                     const std::string&) {}
void PlatformHelper::ShareWeiBo(const std::string&, const std::string&) {}
void PlatformHelper::ShareWeiBoWeb(const std::string&, const std::string&, const std::string&,
                                   const std::string&) {}
void PlatformHelper::ShareContent(int, const std::string&, const std::string&) {}
void PlatformHelper::ShareWebContent(int, const std::string&, const std::string&, const std::string&,
                                     const std::string&) {}

// Has no row in the handler table, so it is called directly and goes straight to CallLua; the
// scripts receive empty text.
void PlatformHelper::OnShare() {
    if (debug) engine::Log::Info("PlatformHelper.OnShare");
    CallLua("OnShare", "");
}

bool PlatformHelper::ShouldShareWithType(const std::string&) {
    return false;
}
void PlatformHelper::OnBackPressed(const std::string&) {}
// Reports the permission as missing and asks for nothing, even when requestIfNeeded is true.
bool PlatformHelper::CheckPermissions(const std::string&, bool) {
    return false;
}

}  // namespace Platform
