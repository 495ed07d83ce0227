#pragma once
// The script component: binds a Lua module to a scene object. At creation
// it loads the module named by luaFileName, hands the module table the
// component ("this"), its transform and its object, and calls "Awake" and
// "Start"; each frame it calls the "Update" and "LateUpdate" found at load;
// on destruction "OnDestroy". Scripts also use it to call their functions
// after a delay or a wait.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boot/scripts/LuaModule.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/tasks/WaitInstruction.h"

class LuaBehaviour : public engine::GameBehaviour {
public:
    using LuaRef = engine::lua::LuaRef;
    using Args = std::optional<std::vector<LuaRef>>;

    LuaBehaviour() = default;
    // A copy (object templates) names the same module and loads it afresh
    // when it is created.
    LuaBehaviour(const LuaBehaviour& other) : GameBehaviour(other), luaFileName(other.luaFileName) {}

    std::string luaFileName;               // Module to run; set before the component is created.
    std::unique_ptr<LuaModule> luaModule;  // Made anew by each load.
    std::string loadError;                 // Why the last load gave no table; empty after a good one.

    bool DoFile() { return DoFile(luaFileName); }
    // Loads the module; on success sets its table's "this", "transform" and
    // "gameObject" to this component's. False when it yields no table.
    bool DoFile(std::string_view fileName);
    LuaRef GetLuaTable() const;
    LuaRef CallMethod(std::string_view name);
    LuaRef CallMethod(std::string_view name, const Args& args);
    // Calls func(args...) after delayTime scaled seconds, never within the
    // call (a delay of 0 runs at the next task step).
    void LuaInvoke(float delayTime, LuaRef func, Args args);
    // Waits once for the instruction (or the fetch), then calls func(args...).
    void RunCoroutine(std::shared_ptr<engine::YieldInstruction> ins, LuaRef func, Args args);
    void RunCoroutine(engine::UrlFetchHandle fetch, LuaRef func, Args args);
    // Accepted and ignored: waits started by RunCoroutine and LuaInvoke run
    // to their end (or until the component is disabled or destroyed).
    void CancelCoroutine(LuaRef ins, LuaRef func, Args args);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

// Registers "LuaBehaviour" for AddComponent by name. Safe to call more than once.
void RegisterLuaBehaviourType();
