/*
 * Holds the process-wide window-function implementation and a headless one that answers from a
 * plain list of windows.
 */
#include "platform/desktop/WindowFunctions.h"

namespace Platform::WinModule {

namespace {
// A function-local static is ready even when Current is called during start-up of other globals,
// and it is never null.
std::shared_ptr<WindowFunctions>& Slot() {
    static std::shared_ptr<WindowFunctions> current = std::make_shared<HeadlessWindowFunctions>();
    return current;
}
}  // namespace

WindowFunctions& WindowFunctions::Current() {
    return *Slot();
}

void WindowFunctions::Install(std::shared_ptr<WindowFunctions> functions) {
    // The previous implementation is released here, so a reference from Current must not be kept
    // across an Install.
    Slot() = functions ? std::move(functions) : std::make_shared<HeadlessWindowFunctions>();
}

bool HeadlessWindowFunctions::EnumWindows(const std::function<bool(WindowHandle)>& visit) {
    for (const Window& w : windows)
        if (!visit(w.handle)) {
            // Zero leaves the last-error value as it was.
            if (errorAfterEnum) lastError = errorAfterEnum;
            return false;
        }
    return true;
}

WindowHandle HeadlessWindowFunctions::GetParent(WindowHandle window) {
    for (const Window& w : windows)
        if (w.handle == window) return w.parent;
    return 0;
}

std::uint32_t HeadlessWindowFunctions::GetWindowThreadProcessId(WindowHandle window) {
    // Returns the owning process id, or 0 for an unknown window.
    for (const Window& w : windows)
        if (w.handle == window) return w.processId;
    return 0;
}

}  // namespace Platform::WinModule
