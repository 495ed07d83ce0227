#pragma once
// Run-time loading of the publisher's desktop library. The file name is the
// setting "platform.desktopSdkLibrary" (default "KrivelFennicGameSdk_64");
// each entry point is looked up by its exported name on first use and kept
// for the rest of the run. A library or entry point that cannot be found
// raises DesktopSdkError naming it.

#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/app/SettingTable.h"
#include "platform/desktop/DesktopSdkApi.h"

namespace OSTIK_MOBILEPCGAME_TARVO {

class DesktopSdkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SDKDLL {
    // Default library file.
    static constexpr std::string_view SDKDLL_NAME = engine::SettingDefault<"platform.desktopSdkLibrary">();
    static constexpr const char* kSetting = "platform.desktopSdkLibrary";  // Setting that overrides it.
};

class DesktopSdkLibrary {
public:
    static DesktopSdkLibrary& Instance();

    // The entry point as a function pointer of the prototype's type.
    template <class Fn>
    Fn* Get(const char* name) {
        return reinterpret_cast<Fn*>(Resolve(name));
    }

    // Forgets the loaded library and every resolved entry point (tests, and
    // a changed setting).
    void Reset();

private:
    void* Resolve(const char* name);

    std::mutex mutex_;                              // Guards the fields below.
    void* handle_ = nullptr;                        // dlopen handle, null until loaded.
    std::unordered_map<std::string, void*> procs_;  // Resolved entry points by name.
};

// The entry point `fn` of the desktop library, resolved lazily.
#define DESKTOP_SDK(fn) (::OSTIK_MOBILEPCGAME_TARVO::DesktopSdkLibrary::Instance().Get<decltype(::fn)>(#fn))

// Text conversions at the library boundary. Null gives "".
std::u16string ToWide(std::string_view utf8);
std::string FromWide(const SdkWChar* text);
std::string FromNarrow(const char* text);

}  // namespace OSTIK_MOBILEPCGAME_TARVO
