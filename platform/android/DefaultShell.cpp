#include "platform/android/DefaultShell.h"

#include <string_view>

#include "engine/app/Application.h"
#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "platform/facade/Json.h"

namespace Platform {

namespace {

// Answers that read back as the facade's own defaults: brightness 255 / 255
// = 1.0, flags and numbers 0, automatic brightness on. Names without an
// entry answer "" (their answer is ignored by the caller).
struct DefaultAnswerEntry {
    std::string_view name;                   // Call name.
    std::optional<std::string_view> answer;  // Null text where the facade has no text.
};

constexpr DefaultAnswerEntry kDefaults[] = {
    {"isHasLogin", "0"},
    {"isFromGameCenter", "0"},
    {"GetSafeAreaX", "0"},
    {"GetSafeAreaY", "0"},
    {"getBrightness", "255"},
    {"getManualScreenBrightness", "255"},
    {"getAutoScreenBrightness", "255"},
    {"getAutoScreenBrightnessOrg", "1"},
    {"isAutoBrightness", "1"},
    {"getDeviceUDID", ""},
    {"getPhoneTail", std::nullopt},
    {"getPhoneBrand", std::nullopt},
    {"bindOrChangeBindPhone", std::nullopt},
    {"verifyPhoneState", std::nullopt},
    {"GetDefaultTimeZone", ""},
    {"GetTimeZoneOffset", "0"},
    {"GetTimeZoneRawOffset", "0"},
    {"IsDaylightTime", "0"},
    {"IsSystemSupportScreenRecord", "0"},
    {"IsScreenRecording", "0"},
    {"checkPermissions", "False"},
    {"CallPlatformInterface", ""},
};

std::string_view CallName(std::string_view method, const std::vector<std::string>& args) {
    // Both bridges pass the call name first to their "jniCall" entry.
    if (method == "jniCall" && !args.empty()) return args[0];
    return method;
}

}  // namespace

AndroidShell::ClassHandle DefaultShell::FindClass(std::string_view className) {
    if (className == kShellPlatformClass) return 1;
    if (className == kShellSdkClass) return 2;
    return 0;
}

std::optional<std::string> DefaultShell::CallStaticString(ClassHandle, std::string_view method,
                                                          const std::vector<std::string>& args) {
    std::string_view name = CallName(method, args);
    engine::Log::Debug("DefaultShell call " + std::string(name));
    return DefaultAnswer(name);
}

void DefaultShell::CallStaticVoid(ClassHandle, std::string_view method,
                                  const std::vector<std::string>& args) {
    const std::string_view name = CallName(method, args);
    // A milestone event's name is the one argument worth showing: it tells
    // how far the start-up got. Its hints stay out of the log like every
    // other argument.
    if (name == "recordEvent" && method == "jniCall" && args.size() > 1) {
        const Json event = Json::parse(args[1], nullptr, false);
        if (event.is_object() && event.contains("event") && event["event"].is_string()) {
            engine::Log::Debug("DefaultShell send recordEvent " + event["event"].get<std::string>());
            return;
        }
    }
    engine::Log::Debug("DefaultShell send " + std::string(name));
}

std::optional<std::string> DefaultShell::DefaultAnswer(std::string_view name) {
    if (name == "getAndroidVersion")
        return engine::GetSetting<"platform.androidVersion">(engine::Application::version);
    for (const auto& entry : kDefaults)
        if (entry.name == name) {
            if (!entry.answer) return std::nullopt;
            return std::string(*entry.answer);
        }
    return std::string();
}

}  // namespace Platform
