#pragma once
// The shell of the desktop executable: it knows both bridge classes and
// answers every synchronous call with the text that converts to the
// facade's harmless default ("255" for a brightness, "0" for numbers and
// flags, a null text where the facade has none). It logs the call name
// only: arguments can carry payment data, keys and tokens.

#include <map>
#include <optional>
#include <string>

#include "platform/android/AndroidShell.h"

namespace Platform {

class DefaultShell : public AndroidShell {
public:
    // Setting that gives the bundle version answered to "getAndroidVersion".
    static constexpr const char* kVersionSetting = "platform.androidVersion";

    ClassHandle FindClass(std::string_view className) override;
    void ReleaseClass(ClassHandle) override {}
    std::optional<std::string> CallStaticString(ClassHandle handle, std::string_view method,
                                                const std::vector<std::string>& args) override;
    void CallStaticVoid(ClassHandle handle, std::string_view method,
                        const std::vector<std::string>& args) override;

    // The answer given to a synchronous call of that name.
    static std::optional<std::string> DefaultAnswer(std::string_view name);
};

}  // namespace Platform
