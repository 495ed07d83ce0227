#pragma once
// The crash reporter's switches. Headless: nothing is reported; the switch
// is recorded so start-up can be checked.

namespace engine {

struct CrashReporting {
    static inline bool enableExceptionHandler = false;  // Unhandled script/host exceptions are reported.

    static void Reset() { enableExceptionHandler = false; }
};

}  // namespace engine
