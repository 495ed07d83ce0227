#pragma once
// The desktop back-end's module host. An engine component on the facade's
// object that owns the three desktop modules, passes the engine's creation,
// start, frame and quit calls on to them in order, and owns the hand-over
// queue that brings every library callback from the library's threads to
// the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/scene/GameBehaviour.h"
#include "net/link/ConcurrentQueue.h"
#include "platform/facade/PlatformDispatch.h"

namespace Platform::WinModule {

class IModule {
public:
    virtual ~IModule() = default;
    virtual void OnCreate() = 0;
    virtual void onEngineInit() = 0;
    virtual void OnStart() = 0;
    virtual void OnFrame() = 0;
    virtual void OnQuit() = 0;
};

// A module does nothing for an event it does not override. Modules are also
// dispatch targets: envelopes reach them as "<field>.<method>".
class ModuleBase : public IModule, public DispatchTarget {
public:
    void OnCreate() override {}
    void onEngineInit() override {}
    void OnStart() override {}
    void OnFrame() override {}
    void OnQuit() override {}

    static void InvokeInMainThread(std::function<void()> action);

    static const PlatformMethodTable& Methods();
    const PlatformMethodTable& PlatformMethods() const override { return Methods(); }
    std::string DispatchTypeName() const override { return "Platform.WinModule.ModuleBase"; }
};

class SDKModule;
class LiveShowModule;
class WebActivityModul;

class ModuleManager : public engine::GameBehaviour, public IModule, public ModuleHost {
public:
    using Action = std::function<void()>;

    ModuleManager();
    ~ModuleManager() override;

    // The manager; set when one is created. Cleared only when that manager
    // goes away, so nothing reaches a destroyed manager.
    static inline ModuleManager* Instance = nullptr;

    // Runs `action` now on the main thread, otherwise queues it for the next
    // frame. A failing action is logged at error level.
    static void InvokeInMainThread(Action action);
    // Runs every queued action in order, including those queued meanwhile.
    static void CheckQueue();
    // Whether the calling thread is the main thread.
    static bool IsMainThread();

    std::vector<IModule*> modules;                        // The modules in creation order.
    std::unique_ptr<SDKModule> sdkModule;                 // Account, payment, analytics.
    std::unique_ptr<LiveShowModule> liveShowModule;       // Live-show rooms.
    std::unique_ptr<WebActivityModul> webActivityModule;  // Embedded web pages.

    // IModule: the engine events, passed on to every module in order. A
    // module that fails stops the loop for that event and the failure
    // propagates.
    void OnCreate() override;
    void onEngineInit() override;
    void OnStart() override;
    void OnFrame() override;
    void OnQuit() override;

    // ModuleHost
    std::optional<DispatchTarget*> GetModuleField(std::string_view name) override;

    // Engine events.
    void Awake() override { OnCreate(); }
    void Start() override { OnStart(); }
    void Update() override { OnFrame(); }
    void OnApplicationQuit() override { OnQuit(); }

private:
    struct Shared {
        Aio::ConcurrentQueue<Action> actionQueue;  // Actions waiting for the main thread.
        std::thread::id mainThreadId;              // Thread that first set this up.
    };
    static Shared& SharedState();
    static void RunGuarded(const Action& action);
};

}  // namespace Platform::WinModule
