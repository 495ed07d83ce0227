#pragma once
// A shell for tests: records every bridge call in order, answers from a
// script of answers per call name and can fail a call name with a shell
// error. It counts open class handles, so a test can see that every handle
// was released.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/android/AndroidShell.h"

namespace Platform {

class RecordingShell : public AndroidShell {
public:
    enum class Bridge { Sync, Async };
    struct Call {
        Bridge bridge;                  // Which bridge carried it.
        std::string className;          // Class the entry point belongs to.
        std::string method;             // Static method ("jniCall" for both bridges).
        std::vector<std::string> args;  // Texts passed.
        // The call name and argument text of a jniCall (args 0 and 1).
        std::string name() const { return args.empty() ? std::string() : args[0]; }
        std::string json() const { return args.size() < 2 ? std::string() : args[1]; }
    };

    // The synchronous answer to `name`; unscripted names answer "".
    void Answer(const std::string& name, std::optional<std::string> answer);
    // Calls of `name` raise a ShellError with this message.
    void Fail(const std::string& name, std::string message);

    const std::vector<Call>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    int openHandles() const { return openHandles_; }

    ClassHandle FindClass(std::string_view className) override;
    void ReleaseClass(ClassHandle handle) override;
    std::optional<std::string> CallStaticString(ClassHandle handle, std::string_view method,
                                                const std::vector<std::string>& args) override;
    void CallStaticVoid(ClassHandle handle, std::string_view method,
                        const std::vector<std::string>& args) override;

private:
    void Record(Bridge bridge, ClassHandle handle, std::string_view method,
                const std::vector<std::string>& args);

    std::vector<std::string> classes_;                           // Classes by handle - 1.
    std::vector<Call> calls_;                                    // Every call, in order.
    std::map<std::string, std::optional<std::string>> answers_;  // Scripted answers by call name.
    std::map<std::string, std::string> failures_;                // Failing call names and their messages.
    int openHandles_ = 0;                                        // Handles not yet released.
};

}  // namespace Platform
