/*
 * Relays the engine's events to the three desktop modules in creation order and brings work from
 * other threads onto the main thread. Work handed over off the main thread waits in a shared
 * queue, which OnFrame empties after the modules have had their frame. Queue and main thread id
 * are static, so they do not depend on a manager being alive.
 */
#include "platform/desktop/ModuleManager.h"

#include <exception>

#include "engine/log/Log.h"
#include "platform/facade/EditorHelper.h"
#include "platform/desktop/LiveShowModule.h"
#include "platform/desktop/SDKModule.h"
#include "platform/desktop/WebActivityModul.h"

namespace Platform::WinModule {

void ModuleBase::InvokeInMainThread(std::function<void()> action) {
    ModuleManager::InvokeInMainThread(std::move(action));
}

const PlatformMethodTable& ModuleBase::Methods() {
    static const PlatformMethodTable table;
    return table;
}

// The first caller's thread counts as the main thread from then on, so the constructor calls this
// before any module exists.
ModuleManager::Shared& ModuleManager::SharedState() {
    static Shared shared{{}, std::this_thread::get_id()};
    return shared;
}

bool ModuleManager::IsMainThread() {
    return std::this_thread::get_id() == SharedState().mainThreadId;
}

void ModuleManager::RunGuarded(const Action& action) {
    try {
        if (action) action();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ModuleManager action failed: ") + e.what());
    } catch (...) {
        engine::Log::Error("ModuleManager action failed");
    }
}

// On the main thread the action runs before this returns, ahead of anything still queued.
void ModuleManager::InvokeInMainThread(Action action) {
    if (IsMainThread()) {
        RunGuarded(action);
        return;
    }
    SharedState().actionQueue.Enqueue(std::move(action));
}

void ModuleManager::CheckQueue() {
    Action action;
    while (SharedState().actionQueue.TryDequeue(action)) {
        RunGuarded(action);
        // Frees what the action captured before the next one is fetched.
        action = nullptr;
    }
}

ModuleManager::ModuleManager() {
    SharedState();
}

ModuleManager::~ModuleManager() {
    // A newer manager may have replaced the pointer, which must then stay.
    if (Instance == this) Instance = nullptr;
    if (EditorHelper::ModuleManagerInstance == this) EditorHelper::ModuleManagerInstance = nullptr;
}

void ModuleManager::OnCreate() {
    Instance = this;
    EditorHelper::ModuleManagerInstance = this;
    sdkModule = std::make_unique<SDKModule>();
    liveShowModule = std::make_unique<LiveShowModule>();
    webActivityModule = std::make_unique<WebActivityModul>();
    modules = {sdkModule.get(), liveShowModule.get(), webActivityModule.get()};
    for (IModule* m : modules)
        m->OnCreate();
}

void ModuleManager::onEngineInit() {
    for (IModule* m : modules)
        m->onEngineInit();
}

void ModuleManager::OnStart() {
    for (IModule* m : modules)
        m->OnStart();
}

void ModuleManager::OnFrame() {
    for (IModule* m : modules)
        m->OnFrame();
    CheckQueue();
}

void ModuleManager::OnQuit() {
    for (IModule* m : modules)
        m->OnQuit();
}

// An unknown name gives nullopt; a known one gives a pointer that is null until OnCreate has run.
std::optional<DispatchTarget*> ModuleManager::GetModuleField(std::string_view name) {
    if (name == "sdkModule") return sdkModule.get();
    if (name == "liveShowModule") return liveShowModule.get();
    if (name == "webActivityModule") return webActivityModule.get();
    return std::nullopt;
}

}  // namespace Platform::WinModule
