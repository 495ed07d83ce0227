#pragma once
// The few window-system functions the desktop back-end uses, behind an
// interface: a desktop build plugs in the operating system's, and the
// headless implementation (the default here) describes a desktop with
// whatever top-level windows a test gives it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Platform::WinModule {

using WindowHandle = std::uintptr_t;  // 0 is no window.

class WindowFunctions {
public:
    virtual ~WindowFunctions() = default;
    // Calls `visit` for each top-level window until it returns false;
    // false when the enumeration was stopped that way.
    virtual bool EnumWindows(const std::function<bool(WindowHandle)>& visit) = 0;
    virtual WindowHandle GetParent(WindowHandle window) = 0;
    virtual std::uint32_t GetWindowThreadProcessId(WindowHandle window) = 0;
    virtual std::uint32_t GetCurrentProcessId() = 0;
    virtual void SetLastError(std::uint32_t code) = 0;
    virtual std::uint32_t GetLastError() = 0;

    static WindowFunctions& Current();
    // Installs an implementation; null puts the headless one back.
    static void Install(std::shared_ptr<WindowFunctions> functions);
};

class HeadlessWindowFunctions : public WindowFunctions {
public:
    struct Window {
        WindowHandle handle;      // The window.
        WindowHandle parent;      // Its parent, 0 for none.
        std::uint32_t processId;  // Owning process.
    };
    std::vector<Window> windows;       // Top-level windows, in enumeration order.
    std::uint32_t processId = 1;       // The current process.
    std::uint32_t lastError = 0;       // The thread's last-error value.
    std::uint32_t errorAfterEnum = 0;  // Last-error value an aborted enumeration leaves behind.

    bool EnumWindows(const std::function<bool(WindowHandle)>& visit) override;
    WindowHandle GetParent(WindowHandle window) override;
    std::uint32_t GetWindowThreadProcessId(WindowHandle window) override;
    std::uint32_t GetCurrentProcessId() override { return processId; }
    void SetLastError(std::uint32_t code) override { lastError = code; }
    std::uint32_t GetLastError() override { return lastError; }
};

}  // namespace Platform::WinModule
