/*
 * Stands in for the phone's shell by logging each bridge call and replying from a script. Both
 * call paths go through Record, which stores the call and then raises any scripted failure, so
 * answers are looked up only for calls that did not fail.
 */
#include "platform/android/RecordingShell.h"

namespace Platform {

void RecordingShell::Answer(const std::string& name, std::optional<std::string> answer) {
    answers_[name] = std::move(answer);
}

void RecordingShell::Fail(const std::string& name, std::string message) {
    failures_[name] = std::move(message);
}

AndroidShell::ClassHandle RecordingShell::FindClass(std::string_view className) {
    if (className != kShellPlatformClass && className != kShellSdkClass) return 0;
    classes_.emplace_back(className);
    ++openHandles_;
    // A handle is the list size after the append: the first is 1 and names classes_[0]. Opening
    // the same class twice gives two handles, and entries stay after release so that numbers are
    // not reused.
    return static_cast<ClassHandle>(classes_.size());
}

void RecordingShell::ReleaseClass(ClassHandle handle) {
    if (handle > 0 && handle <= static_cast<ClassHandle>(classes_.size())) --openHandles_;
}

void RecordingShell::Record(Bridge bridge, ClassHandle handle, std::string_view method,
                            const std::vector<std::string>& args) {
    std::string className = handle > 0 && handle <= static_cast<ClassHandle>(classes_.size())
                                ? classes_[handle - 1]
                                : std::string();
    // Stored before the failure check, so a test also sees the calls that raised an error.
    calls_.push_back(Call{bridge, std::move(className), std::string(method), args});
    auto failure = failures_.find(calls_.back().name());
    if (failure != failures_.end()) throw ShellError(failure->second);
}

std::optional<std::string> RecordingShell::CallStaticString(ClassHandle handle, std::string_view method,
                                                            const std::vector<std::string>& args) {
    Record(Bridge::Sync, handle, method, args);
    auto it = answers_.find(calls_.back().name());
    // A missing entry gives "", while a scripted null text is returned as null.
    return it == answers_.end() ? std::optional<std::string>(std::string()) : it->second;
}

void RecordingShell::CallStaticVoid(ClassHandle handle, std::string_view method,
                                    const std::vector<std::string>& args) {
    Record(Bridge::Async, handle, method, args);
}

}  // namespace Platform
