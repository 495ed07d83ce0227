#pragma once
// Platform.EditorHelper: the back-end for running without a platform shell
// (and the base of the desktop back-end). It answers call envelopes by
// finding a method of its own, or of a desktop module, in the explicit
// method tables and calling it. It also carries the builders of replies
// and notifications that host code sends to the facade.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/facade/PlatformDispatch.h"
#include "platform/facade/PlatformHelper.h"

namespace Platform {

class EditorHelper : public PlatformHelper, public DispatchTarget {
public:
    // The desktop module manager; null until the desktop back-end sets it.
    static inline ModuleHost* ModuleManagerInstance = nullptr;

    void OnInit() override {}
    void CallPlatformInterface(const std::string& paramJsonStr) override;
    std::optional<std::string> CallPlatformInterfaceWithReturnValue(const std::string& paramJsonStr) override;

    // The answer text for an envelope, or nullopt (nothing to answer, or a
    // failure, which is logged).
    static std::optional<std::string> _callPlatformInterface(const std::string& platformJsonStr,
                                                             DispatchTarget* thisObj);
    // Whether params {"funcName", "hasCallBackFunc"} name a reachable method.
    static bool HasPlatformInterface(DispatchTarget* thisObj, const Json& params);
    // The method that `funcStr` names; a two-piece "module.method" name
    // moves thisObjs[0] to that module first.
    static const PlatformMethodTable::Method* GetPlatformInterfaceMethod(
        std::vector<DispatchTarget*>& thisObjs, const std::string& funcStr, bool hasCallBackFunc);
    static PlatformCallBack CreatePlatformCallBack(const std::string& callBackName) {
        return PlatformCallBack(callBackName);
    }
    // An error line, except inside the engine's editor.
    static void LogError(const std::string& log);
    static void Log(const std::string&) {}

    // ---- Reply builders: the reply reaches the facade's
    // "OnCallbackFromPlatform" handler within the call. ----
    static void OnCallbackFromCS(const std::string& funcName);
    static void OnCallbackFromCS(const std::string& funcName, const Json& paramJson);
    static void OnCallbackFromCS(const std::string& funcName, const std::string& jsonText);
    static void OnCallbackFromCS(const std::string& funcName, const char* jsonText) {
        OnCallbackFromCS(funcName, std::string(jsonText ? jsonText : ""));
    }
    static void OnCallbackFromCS(const std::string& funcName, const ValueMap& paramMap);
    static void OnCallbackFromCS(const std::string& funcName, const Json& paramJson, const Json& platformJson,
                                 bool userPlatformParams);

    static void OnInvokeCallBackByNotification(const std::string& name);
    static void OnInvokeCallBackByNotification(const std::string& name, const std::string& jsonText);
    static void OnInvokeCallBackByNotification(const std::string& name, const char* jsonText) {
        OnInvokeCallBackByNotification(name, std::string(jsonText ? jsonText : ""));
    }
    static void OnInvokeCallBackByNotification(const std::string& funcName, const ValueMap& paramMap);
    static void OnInvokeCallBackByNotification(const std::string& name, const Json& paramJson);

    // ---- Sample services, reached only through envelopes ----
    Json test1(const Json& params);
    bool test2(const Json& params, const PlatformCallBack& callBack);
    Json test3(const Json& params);
    void test4(const Json& params);

    static const PlatformMethodTable& Methods();
    const PlatformMethodTable& PlatformMethods() const override { return Methods(); }
    std::string DispatchTypeName() const override { return "Platform.EditorHelper"; }

    // Text parsed as JSON; text that does not parse is logged and gives null.
    static Json ParseOrEmpty(const std::string& jsonText);
};

}  // namespace Platform
