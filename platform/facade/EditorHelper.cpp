/*
 * Turns a JSON envelope into a method call and its result back into JSON text. A request passes
 * through _callPlatformInterface, which finds the method by name and form in the tables, possibly
 * on a desktop module, and calls it. Later replies and notifications take the other direction:
 * their overloads narrow down to the four-argument OnCallbackFromCS, which sends the message
 * through PlatformHelper. Exceptions thrown by a dispatched method end in the dispatcher as log
 * lines and an empty answer. The shared state is the static method table and
 * ModuleManagerInstance, which must be set before "module.method" names can resolve.
 */
#include "platform/facade/EditorHelper.h"

#include <exception>

#include "engine/app/Application.h"
#include "engine/log/Log.h"

namespace Platform {

namespace {

// Gives at least one piece even when there is no point in the text, so callers may use back()
// unchecked. "shop.open" gives "shop" and "open"; "open" gives one piece.
std::vector<std::string> SplitAtPoints(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = text.find('.', start);
        pieces.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) return pieces;
        start = dot + 1;
    }
}

// A missing or null member, or a value that is not an object, gives empty text. A member of
// another type, such as a number, throws.
std::string TextMember(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return "";
    return it->get<std::string>();
}

void LogSampleMembers(const char* name, const Json& params) {
    engine::Log::Info(std::string("---") + name);
    // at() throws when a member is absent, so test1 and test3 need all of "a", "b" and "c";
    // otherwise the dispatcher logs the failure and gives no answer.
    for (const char* member : {"a", "b", "c"})
        engine::Log::Info(std::string("---") + name + " " + member + " " + JsonText(params.at(member)));
}

}  // namespace

// ---- Method tables ----

const PlatformMethodTable::Method* PlatformMethodTable::Find(std::string_view name, bool withCallBack) const {
    // The class's own table is searched before its bases, so a derived entry hides a base entry of
    // the same name and form. An entry with only the other form does not match, and the search
    // goes on.
    for (const PlatformMethodTable* table = this; table; table = table->base_)
        for (const auto& m : table->methods_)
            if (m.name == name &&
                (withCallBack ? static_cast<bool>(m.withCallBack) : static_cast<bool>(m.plain)))
                return &m;
    return nullptr;
}

const PlatformMethodTable& EditorHelper::Methods() {
    // Built once, on first use. Find hands out pointers into the table's vector, so adding entries
    // after that could leave them dangling. Of the four, only test2 is registered in the callback
    // form.
    static const PlatformMethodTable table = [] {
        PlatformMethodTable t;
        t.Add("test1", &EditorHelper::test1);
        t.Add("test2", &EditorHelper::test2);
        t.Add("test3", &EditorHelper::test3);
        t.Add("test4", &EditorHelper::test4);
        return t;
    }();
    return table;
}

// ---- Reply handle ----

void PlatformCallBack::onComplete(const Json& paramJson) const {
    Json platformJson = Json::object();
    // This key lets the receiver match the reply to its request.
    platformJson["_CALL_BACK_"] = callBackName;
    EditorHelper::OnCallbackFromCS("OnInvokeCallBack", paramJson, platformJson, true);
}

void PlatformCallBack::onComplete(const ValueMap& paramMap) const {
    onComplete(EditorHelper::ParseOrEmpty(JsonText(ToJsonObject(paramMap))));
}

void PlatformCallBack::onComplete(const std::string& jsonText) const {
    onComplete(EditorHelper::ParseOrEmpty(jsonText));
}

void PlatformCallBack::onComplete() const {
    onComplete(Json());
}

// ---- Dispatcher ----

void EditorHelper::CallPlatformInterface(const std::string& paramJsonStr) {
    _callPlatformInterface(paramJsonStr, this);
}

std::optional<std::string> EditorHelper::CallPlatformInterfaceWithReturnValue(
    const std::string& paramJsonStr) {
    return _callPlatformInterface(paramJsonStr, this);
}

std::optional<std::string> EditorHelper::_callPlatformInterface(const std::string& platformJsonStr,
                                                                DispatchTarget* thisObj) {
    // Stays an empty object until there is something to answer; the end of the function turns an
    // empty object into nullopt.
    Json answer = Json::object();
    std::string funcName;
    // Held in a vector because the lookup may replace the element with a module. The call and the
    // error line must therefore use target[0], not thisObj.
    std::vector<DispatchTarget*> target{thisObj};
    try {
        Json request = Json::parse(platformJsonStr);
        // Read before the presence check below, which also rejects an envelope that is not an
        // object, since contains() is then false.
        funcName = TextMember(request, "_FUNC_NAME_");
        if (!request.contains("_FUNC_NAME_")) throw std::runtime_error("the envelope has no _FUNC_NAME_");
        std::string callBack = TextMember(request, "_CALL_BACK_");
        Json params = request.contains("_PARAMS_") ? request["_PARAMS_"] : Json();

        if (funcName == "CallPlatformInterface") return std::string();
        if (funcName == "OnCallbackFromPlatform") {
            // The scripts' own envelope comes back to them, parameters as text.
            OnCallbackFromCS("OnCallbackFromPlatform", params, request, true);
        } else if (funcName == "HasPlatformInterface") {
            answer["_RESULT_"] = HasPlatformInterface(thisObj, params);
        } else {
            // A callback key selects the callback form alone: a method registered only in the
            // plain form is then reported as not found, and the reverse holds too.
            bool hasCallBack = !callBack.empty();
            const PlatformMethodTable::Method* method =
                GetPlatformInterfaceMethod(target, funcName, hasCallBack);
            if (!method) {
                LogError("has not func(" + funcName + ") call from _callPlatformInterface");
            } else {
                std::optional<Json> result =
                    hasCallBack ? method->withCallBack(*target[0], params, CreatePlatformCallBack(callBack))
                                : method->plain(*target[0], params);
                // A void method leaves the answer empty. For test1 with all its members given, the
                // text is {"_RESULT_":{"a":1234,"b":true,"c":"abcdddde"}}.
                if (result) answer["_RESULT_"] = std::move(*result);
            }
        }
    } catch (const std::exception& e) {
        std::string typeName = target[0] ? target[0]->DispatchTypeName() : std::string("null");
        LogError("_callPlatformInterface exception = " + typeName + ", funcStr = " + funcName);
        // A parse error would quote the envelope, which can carry payment data.
        auto* parse = dynamic_cast<const Json::parse_error*>(&e);
        LogError(parse ? "the envelope is not JSON (byte " + std::to_string(parse->byte) + ")" : e.what());
        return std::nullopt;
    }
    if (answer.empty()) return std::nullopt;
    return JsonText(answer);
}

bool EditorHelper::HasPlatformInterface(DispatchTarget* thisObj, const Json& params) {
    bool hasCallBackFunc = params.at("hasCallBackFunc").get<bool>();
    std::string funcName = params.at("funcName").get<std::string>();
    // The lookup works on a local list, so asking about a module method does not redirect the
    // caller's target. A missing or mistyped parameter throws from at() or get().
    std::vector<DispatchTarget*> target{thisObj};
    return GetPlatformInterfaceMethod(target, funcName, hasCallBackFunc) != nullptr;
}

const PlatformMethodTable::Method* EditorHelper::GetPlatformInterfaceMethod(
    std::vector<DispatchTarget*>& thisObjs, const std::string& funcStr, bool hasCallBackFunc) {
    if (thisObjs.empty() || !thisObjs[0]) return nullptr;
    std::vector<std::string> pieces = SplitAtPoints(funcStr);
    const std::string& methodName = pieces.back();
    // Only a two-piece name selects a module. Any other name is looked up by its last piece on the
    // target already in thisObjs[0].
    if (pieces.size() == 2) {
        const std::string& module = pieces[0];
        if (!ModuleManagerInstance) {
            LogError("ModuleManager.Instance is null");
            return nullptr;
        }
        std::optional<DispatchTarget*> field;
        try {
            field = ModuleManagerInstance->GetModuleField(module);
        } catch (const std::exception& e) {
            LogError("Get Module(" + module + ") Failed");
            LogError(e.what());
            return nullptr;
        }
        // The outer optional is empty when there is no such field, the inner pointer is null when
        // the field holds no module; both end the lookup.
        if (!field || !*field) {
            LogError("Get Module(" + module + ") Failed");
            return nullptr;
        }
        // Written before the method is searched for, so the caller's target stays on the module
        // even when Find returns null.
        thisObjs[0] = *field;
    }
    return thisObjs[0]->PlatformMethods().Find(methodName, hasCallBackFunc);
}

void EditorHelper::LogError(const std::string& log) {
    if (!engine::Application::isEditor) engine::Log::Error(log);
}

// ---- Reply builders ----

Json EditorHelper::ParseOrEmpty(const std::string& jsonText) {
    try {
        return Json::parse(jsonText);
    } catch (const Json::parse_error& e) {
        LogError("platform parameters are not JSON (byte " + std::to_string(e.byte) + ")");
        return Json();
    }
}

void EditorHelper::OnCallbackFromCS(const std::string& funcName) {
    OnCallbackFromCS(funcName, Json());
}

void EditorHelper::OnCallbackFromCS(const std::string& funcName, const Json& paramJson) {
    OnCallbackFromCS(funcName, paramJson, Json(), false);
}

void EditorHelper::OnCallbackFromCS(const std::string& funcName, const std::string& jsonText) {
    // A std::string argument selects this overload, not the Json one, so it is parsed as JSON
    // instead of being sent as a JSON string value.
    OnCallbackFromCS(funcName, ParseOrEmpty(jsonText));
}

void EditorHelper::OnCallbackFromCS(const std::string& funcName, const ValueMap& paramMap) {
    OnCallbackFromCS(funcName, JsonText(ToJsonObject(paramMap)));
}

void EditorHelper::OnCallbackFromCS(const std::string& funcName, const Json& paramJson,
                                    const Json& platformJson, bool userPlatformParams) {
    if (funcName.empty()) return;
    // Starts from a copy of the platform members, so extra ones such as _CALL_BACK_ survive while
    // the three keys set below overwrite any already there.
    Json message = platformJson.is_null() ? Json::object() : platformJson;
    try {
        // The parameters travel as text inside the message: {"a":1} becomes the string
        // "{\"a\":1}", and null becomes empty text. The receiver has to parse them a second time.
        message["_PARAMS_"] = paramJson.is_null() ? std::string() : JsonText(paramJson);
        message["_FUNC_NAME_"] = funcName;
        message["_USE_PLATFORM_PARAMS_"] = userPlatformParams;
    } catch (const std::exception& e) {
        LogError(std::string("OnCallbackFromCS: ") + e.what());
    }
    // Every reply goes to this one handler name; _FUNC_NAME_ inside the message tells the kinds
    // apart.
    PlatformHelper::EngineSendMessage("OnCallbackFromPlatform", JsonText(message));
}

void EditorHelper::OnInvokeCallBackByNotification(const std::string& name) {
    OnInvokeCallBackByNotification(name, Json());
}

void EditorHelper::OnInvokeCallBackByNotification(const std::string& name, const std::string& jsonText) {
    OnInvokeCallBackByNotification(name, ParseOrEmpty(jsonText));
}

void EditorHelper::OnInvokeCallBackByNotification(const std::string& funcName, const ValueMap& paramMap) {
    OnInvokeCallBackByNotification(funcName, JsonText(ToJsonObject(paramMap)));
}

void EditorHelper::OnInvokeCallBackByNotification(const std::string& name, const Json& paramJson) {
    Json platformJson = Json::object();
    // Notifications are addressed by name through this member, where a reply to a request carries
    // _CALL_BACK_.
    platformJson["_NOTIFICATION_NAME_"] = name;
    OnCallbackFromCS("OnInvokeCallBackByNotification", paramJson, platformJson, true);
}

// ---- Sample services ----

Json EditorHelper::test1(const Json& params) {
    LogSampleMembers("test1", params);
    return Json{{"a", 1234}, {"b", true}, {"c", "abcdddde"}};
}

bool EditorHelper::test2(const Json&, const PlatformCallBack& callBack) {
    engine::Log::Info("---test2");
    // The callback reply goes out before this method returns, so it precedes the synchronous
    // answer {"_RESULT_":false}.
    callBack.onComplete(Json{{"a", 1}, {"b", true}, {"c", "abc"}});
    return false;
}

Json EditorHelper::test3(const Json& params) {
    LogSampleMembers("test3", params);
    return Json::array({1, true, "cccccc"});
}

void EditorHelper::test4(const Json&) {
    engine::Log::Info("---test4");
}

}  // namespace Platform
