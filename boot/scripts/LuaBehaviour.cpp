/*
 * Connects a scene component's lifecycle to the functions of a Lua module table and runs Lua
 * callbacks from coroutines. Awake loads the module first, so the table already holds its
 * component, transform and object when the script's own functions run. Calls made while no module
 * is held return an empty LuaRef. Deferred calls end in LuaModule::Call, which logs script errors
 * and does not throw them.
 */
#include "boot/scripts/LuaBehaviour.h"

#include <mutex>
#include "boot/resources/API.h"
#include "engine/lua/Class.h"
#include "engine/lua/ScriptRuntime.h"

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

using engine::lua::LuaRef;

namespace {

// The value is pushed under the pointer's static type with const removed, so each object gets the
// binding of its own class. Restoring the saved top also removes the table, which lua_setfield
// leaves on the stack.
void SetField(lua_State* L, engine::lua::BindState& bs, const LuaRef& table, const char* name, auto* object) {
    const int top = lua_gettop(L);
    table.Push(L);
    engine::lua::Value<std::remove_cv_t<std::remove_pointer_t<decltype(object)>>*>::Push(bs, L, object);
    lua_setfield(L, -2, name);
    lua_settop(L, top);
}

void CallWith(const LuaRef& func, const LuaBehaviour::Args& args) {
    LuaModule::Call(func, args ? &*args : nullptr);
}

// The parameters are taken by value because the coroutine outlives its caller: the frame owns the
// function and arguments during the wait.
engine::Task InvokeAfter(float delay, LuaRef func, LuaBehaviour::Args args) {
    engine::Seconds wait{delay};
    co_await wait;
    CallWith(func, args);
}

engine::Task AfterInstruction(std::shared_ptr<engine::YieldInstruction> ins, LuaRef func,
                              LuaBehaviour::Args args) {
    // A null instruction only skips the wait; the function is still called.
    if (ins) {
        engine::Task wait = ins->Wait();
        co_await wait;
    }
    CallWith(func, args);
}

engine::Task AfterFetch(engine::UrlFetchHandle fetch, LuaRef func, LuaBehaviour::Args args) {
    if (fetch) {
        // Polls the handle until it reports done. The function receives only args, so a script has
        // to read the fetch's outcome itself.
        engine::Until done{[fetch] { return fetch->isDone(); }};
        co_await done;
    }
    CallWith(func, args);
}

}  // namespace

bool LuaBehaviour::DoFile(std::string_view fileName) {
    // The new module replaces the old holder even if the load then fails, so functions of the
    // earlier module are not called any more.
    luaModule = std::make_unique<LuaModule>();
    loadError.clear();
    if (!luaModule->DoFile(fileName, &loadError)) return false;
    engine::lua::ScriptRuntime* rt = API::ScriptRuntime;
    lua_State* L = rt->State();
    SetField(L, rt->Bind(), luaModule->table, "this", this);
    SetField(L, rt->Bind(), luaModule->table, "transform", transform());
    SetField(L, rt->Bind(), luaModule->table, "gameObject", gameObject());
    return true;
}

LuaRef LuaBehaviour::GetLuaTable() const {
    return luaModule ? luaModule->table : LuaRef();
}

LuaRef LuaBehaviour::CallMethod(std::string_view name) {
    return luaModule ? luaModule->CallMethod(name) : LuaRef();
}

LuaRef LuaBehaviour::CallMethod(std::string_view name, const Args& args) {
    return luaModule ? luaModule->CallMethod(name, args ? &*args : nullptr) : LuaRef();
}

void LuaBehaviour::LuaInvoke(float delayTime, LuaRef func, Args args) {
    StartCoroutine(InvokeAfter(delayTime, std::move(func), std::move(args)));
}

void LuaBehaviour::RunCoroutine(std::shared_ptr<engine::YieldInstruction> ins, LuaRef func, Args args) {
    StartCoroutine(AfterInstruction(std::move(ins), std::move(func), std::move(args)));
}

void LuaBehaviour::RunCoroutine(engine::UrlFetchHandle fetch, LuaRef func, Args args) {
    StartCoroutine(AfterFetch(std::move(fetch), std::move(func), std::move(args)));
}

void LuaBehaviour::CancelCoroutine(LuaRef, LuaRef, Args) {}

void LuaBehaviour::Awake() {
    // Checked before loading because DoFile reads the runtime's Lua state.
    if (!API::ScriptRuntime) {
        loadError = "there is no script runtime";
        return;
    }
    // A failed load leaves a module with an empty table; the two calls below then find no function
    // and do nothing.
    DoFile(luaFileName);
    CallMethod("Awake");
    CallMethod("Start");
}

void LuaBehaviour::Update() {
    if (luaModule) luaModule->CallUpdate();
}

void LuaBehaviour::LateUpdate() {
    if (luaModule) luaModule->CallLateUpdate();
}

void LuaBehaviour::OnDestroy() {
    // Must come before Dispose, which drops the table that the function is looked up in.
    CallMethod("OnDestroy");
    if (luaModule) luaModule->Dispose();
}

void RegisterLuaBehaviourType() {
    static std::once_flag once;
    // call_once keeps repeated or concurrent calls from registering the type twice.
    std::call_once(once, [] { engine::ComponentTypes::Register<LuaBehaviour>("LuaBehaviour"); });
}
