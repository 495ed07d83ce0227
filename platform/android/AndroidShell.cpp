/*
 * Keeps the one shell that the whole program talks to, and carries the shell's late answers to the
 * main thread. Callers take the shell from Current, open a class through ShellClass and call by
 * its handle, which is given back when the ShellClass goes out of scope.
 */
#include "platform/android/AndroidShell.h"

#include <mutex>

#include "engine/core/MainThreadQueue.h"
#include "engine/scene/GameObject.h"
#include "platform/android/DefaultShell.h"

namespace Platform {

namespace {

std::mutex shellMutex;
std::shared_ptr<AndroidShell> installedShell;  // Null: the default shell.

// Built on first use, so a program that installs its own shell before any call never creates it.
AndroidShell& DefaultInstance() {
    static DefaultShell shell;
    return shell;
}

}  // namespace

AndroidShell& AndroidShell::Current() {
    std::lock_guard lock(shellMutex);
    return installedShell ? *installedShell : DefaultInstance();
}

void AndroidShell::Install(std::shared_ptr<AndroidShell> shell) {
    std::lock_guard lock(shellMutex);
    installedShell = std::move(shell);
}

void AndroidShell::SendToPlatform(std::string handler, std::string text) {
    // The closure owns both texts because it runs after the sender has returned. The object is
    // looked up only then, and the message is dropped if it does not exist.
    engine::MainThreadQueue::Instance().Post([handler = std::move(handler), text = std::move(text)] {
        if (engine::GameObject* platform = engine::GameObject::Find("/Platform"))
            platform->SendMessage(handler, text);
    });
}

ShellClass::ShellClass(AndroidShell& shell, std::string_view className)
    : shell_(shell), handle_(shell.FindClass(className)) {
    // Throwing from the constructor means the destructor does not run, so ReleaseClass is not
    // called for handle 0.
    if (handle_ == 0) throw ShellError("shell class not found: " + std::string(className));
}

ShellClass::~ShellClass() {
    shell_.ReleaseClass(handle_);
}

}  // namespace Platform
