#pragma once
// The Android application shell as the host sees it: classes found by name,
// each offering static entry points that take texts. The synchronous bridge
// returns a text (or a null text), the fire-and-forget bridge returns
// nothing. Answers that take time come back later as engine messages to the
// "Platform" object (SendToPlatform).
//
// No shell exists on this machine: the desktop executable runs on
// DefaultShell, which answers harmless defaults, and tests install a
// RecordingShell with scripted answers.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The two shell classes: the synchronous bridge and the fire-and-forget one.
inline constexpr const char* kShellPlatformClass = "com.Tovu.Stavo.Brisel.PlatformHelper";
inline constexpr const char* kShellSdkClass = "com.Tovu.Stavo.Brisel.SDKService";

// An error raised on the shell side, or a class the shell does not have.
class ShellError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AndroidShell {
public:
    using ClassHandle = int;  // 0 is no class.

    virtual ~AndroidShell() = default;

    // A handle on the named class, released with ReleaseClass; 0 when the
    // shell has no such class.
    virtual ClassHandle FindClass(std::string_view className) = 0;
    virtual void ReleaseClass(ClassHandle handle) = 0;
    // A static method returning a text; nullopt is the null text.
    virtual std::optional<std::string> CallStaticString(ClassHandle handle, std::string_view method,
                                                        const std::vector<std::string>& args) = 0;
    // A static method returning nothing.
    virtual void CallStaticVoid(ClassHandle handle, std::string_view method,
                                const std::vector<std::string>& args) = 0;

    // The shell in use: the one installed last, or the default shell.
    static AndroidShell& Current();
    // Installs a shell; null puts the default shell back.
    static void Install(std::shared_ptr<AndroidShell> shell);

    // How the shell answers later: the engine message `handler` with `text`
    // reaches the components of the root object "Platform" on the next
    // frame (through the engine's main-thread queue, so any thread may call it).
    static void SendToPlatform(std::string handler, std::string text);
};

// Opens a class handle and releases it on every way out, errors included.
class ShellClass {
public:
    ShellClass(AndroidShell& shell, std::string_view className);
    ~ShellClass();
    ShellClass(const ShellClass&) = delete;
    ShellClass& operator=(const ShellClass&) = delete;
    AndroidShell::ClassHandle handle() const { return handle_; }

private:
    AndroidShell& shell_;               // Shell the handle belongs to.
    AndroidShell::ClassHandle handle_;  // Open handle.
};

}  // namespace Platform
