/*
 * Keeps compressed Lua sources by name, turns them into module tables on demand, and calls
 * functions in those tables. UnzipLuaFile fills the store; the loader set by InstallZLoader takes
 * an entry out and inflates it when the runtime asks for that name. GetModule runs a module and
 * caches its table under a normalised name, so holders of the same module share one table. Call
 * logs script errors and returns an empty result, while CallRaising throws them. Both leave the
 * Lua stack as they found it.
 */
#include "boot/scripts/LuaModule.h"


#include <fmt/format.h>

#include "boot/resources/API.h"
#include "boot/scripts/ScriptPackage.h"
#include "core/log/GameLogger.h"
#include "engine/log/Log.h"
#include "engine/lua/Errors.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/text/Ascii.h"

// A later entry with the same name replaces the earlier one. The name is stored as given but
// looked up in normalised form, so it must already have the form that NormaliseName returns.
void LuaModule::PutLuaCompressData(std::string name, std::vector<std::uint8_t> data,
                                   std::int32_t originalSize) {
    LuaModule2CompressDatas.insert_or_assign(std::move(name), CompressData{std::move(data), originalSize});
}

// Takes the entry rather than copying it: the data is moved out and the entry erased, so a second
// request for the same name fails unless it was stored again. On failure both outputs are reset.
bool LuaModule::GetLuaCompressData(std::string_view name, std::vector<std::uint8_t>& data,
                                   std::int32_t& originalSize) {
    auto it = LuaModule2CompressDatas.find(NormaliseName(name));
    if (it == LuaModule2CompressDatas.end()) {
        Utils::GameLogger::LogWarning(fmt::format("{} not found", name));
        data.clear();
        originalSize = 0;
        return false;
    }
    data = std::move(it->second.Data);
    originalSize = it->second.OriginalSize;
    LuaModule2CompressDatas.erase(it);
    return true;
}

std::string LuaModule::NormaliseName(std::string_view name) {
    std::string out(name);
    // The suffix is matched before lowercasing, and slashes become dots only when it is present.
    // "UI/Main.lua" gives "ui.main", "UI/Main" gives "ui/main", and "Main.LUA" gives "main.lua".
    if (out.size() >= 4 && out.compare(out.size() - 4, 4, ".lua") == 0) {
        out.resize(out.size() - 4);
        for (char& c : out)
            if (c == '/') c = '.';
    }
    return engine::AsciiLower(out);
}

using engine::lua::LuaRef;

// Returns the cached table, or runs the module and caches what it returns. On failure the result
// is empty and why, if given, holds the reason.
LuaRef LuaModule::GetModule(std::string_view name, std::string* why) {
    std::string key = NormaliseName(name);
    if (auto it = LuaTables.find(key); it != LuaTables.end()) return it->second;
    engine::lua::ScriptRuntime* rt = API::ScriptRuntime;
    if (!rt) {
        engine::Log::Error(fmt::format("GetModule {}: no script runtime", name));
        if (why) *why = "there is no script runtime";
        return {};
    }
    LuaRef result;
    std::string runError;
    try {
        // The name is passed on as the caller wrote it, since the store normalises it again on
        // lookup. The loader throws for data that does not inflate; the catch turns that into an
        // empty result, so holders need no handler of their own.
        result = rt->DoFile(std::string(name), &runError);
    } catch (const std::exception& e) {
        // A missing module was already reported by the store ("not found").
        if (!dynamic_cast<const engine::lua::ScriptError*>(&e))
            engine::Log::Error(fmt::format("GetModule {}: {}", name, e.what()));
        if (why) *why = e.what();
        return {};
    }
    // Only a table counts as a module. When running it gave an error text, that is reported first,
    // because the missing table is then just a consequence.
    if (!result || result.Type(rt->State()) != LUA_TTABLE) {
        if (why) {
            if (!runError.empty())
                *why = runError;
            else if (!result || result.Type(rt->State()) == LUA_TNIL)
                *why = "the module returned nothing (it must return its table)";
            else
                *why = fmt::format("the module returned a {} instead of its table",
                                   lua_typename(rt->State(), result.Type(rt->State())));
        }
        return {};
    }
    // Reached only with a valid table, so failures are not cached and a later request runs the
    // load again.
    LuaTables.emplace(key, result);
    return result;
}

namespace {
// Pushes the function and its arguments; returns the argument count.
int PushCall(lua_State* L, const LuaRef& function, const std::vector<LuaRef>* args) {
    function.Push(L);
    int n = 0;
    if (args)
        for (const LuaRef& a : *args) {
            a.Push(L);
            ++n;
        }
    return n;
}
}  // namespace

// Runs a function under the error handler and returns its first result. An empty return does not
// tell an error from a missing runtime or function.
LuaRef LuaModule::Call(const LuaRef& function, const std::vector<LuaRef>* args) {
    engine::lua::ScriptRuntime* rt = API::ScriptRuntime;
    if (!rt || !function) return {};
    lua_State* L = rt->State();
    const int top = lua_gettop(L);
    // The handler has to lie below the function, because PCall is given its index, top + 1. With
    // top at 3 it sits in slot 4, the function in 5 and two arguments in 6 and 7.
    rt->PushErrorHandler(L);
    const int n = PushCall(L, function, args);
    LuaRef result;
    // The error handler logs the message with its traceback.
    if (rt->Watch().PCall(L, n, 1, top + 1) == 0) result = LuaRef(rt->Core(), L, -1);
    lua_settop(L, top);
    return result;
}

// Like Call, but a script error reaches the C++ caller as a ScriptError. No handler is installed,
// so the message is the error value itself, without a traceback.
LuaRef LuaModule::CallRaising(const LuaRef& function, const std::vector<LuaRef>* args) {
    engine::lua::ScriptRuntime* rt = API::ScriptRuntime;
    if (!rt || !function) return {};
    lua_State* L = rt->State();
    const int top = lua_gettop(L);
    const int n = PushCall(L, function, args);
    if (rt->Watch().PCall(L, n, 1, 0) != 0) {
        // Copied before the stack is cut back, because Lua's pointer is only good while the value
        // is on the stack. Error values that are neither strings nor numbers are described by
        // type.
        std::string message = lua_isstring(L, -1)
                                  ? std::string(lua_tostring(L, -1))
                                  : std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
        lua_settop(L, top);
        throw engine::lua::ScriptError(message);
    }
    // Takes its own reference before the stack is reset, or the result could be collected.
    LuaRef result(rt->Core(), L, -1);
    lua_settop(L, top);
    return result;
}

namespace {
// The table's entry `name` when it is a function, else empty.
LuaRef FunctionOf(const LuaRef& table, std::string_view name) {
    engine::lua::ScriptRuntime* rt = API::ScriptRuntime;
    if (!rt || !table) return {};
    lua_State* L = rt->State();
    const int top = lua_gettop(L);
    table.Push(L);
    LuaRef fn;
    if (lua_istable(L, -1)) {
        // Pushed with its length because a string_view need not end in a zero byte. lua_gettable
        // respects metatables, so a function inherited through __index is found too.
        lua_pushlstring(L, name.data(), name.size());
        lua_gettable(L, -2);
        if (lua_isfunction(L, -1)) fn = LuaRef(rt->Core(), L, -1);
    }
    lua_settop(L, top);
    return fn;
}
}  // namespace

bool LuaModule::DoFile(std::string_view fileName, std::string* why) {
    // Clearing first means a failed load leaves no functions of the previous module behind.
    Dispose();
    table = GetModule(fileName, why);
    if (!table) return false;
    // Looked up once per load to spare a table lookup in each frame. A script that replaces its
    // Update function later is not noticed until the next DoFile.
    update_ = FunctionOf(table, "Update");
    lateUpdate_ = FunctionOf(table, "LateUpdate");
    return true;
}

void LuaModule::CallUpdate() {
    if (update_) Call(update_, nullptr);
}

void LuaModule::CallLateUpdate() {
    if (lateUpdate_) Call(lateUpdate_, nullptr);
}

LuaRef LuaModule::CallMethod(std::string_view name) {
    return CallMethod(name, nullptr);
}

// Looks the name up on each call, so a replaced function takes effect at once. A missing one is no
// error and gives an empty result.
LuaRef LuaModule::CallMethod(std::string_view name, const std::vector<LuaRef>* args) {
    LuaRef fn = FunctionOf(table, name);
    if (!fn) return {};
    return Call(fn, args);
}

// A missing function gives an empty result here as well; only an error while it runs is thrown.
LuaRef LuaModule::CallMethodRaising(std::string_view name, const std::vector<LuaRef>* args) {
    LuaRef fn = FunctionOf(table, name);
    if (!fn) return {};
    return CallRaising(fn, args);
}

void LuaModule::Dispose() {
    // Only this holder's references go: the cache keeps the table, so other
    // components bound to the module and later ones still find it.
    table = {};
    update_ = {};
    lateUpdate_ = {};
}

namespace boot {

void UnzipLuaFile(std::span<const std::uint8_t> bytes) {
    // The whole package is parsed before anything is stored, so an exception from parsing leaves
    // the store unchanged.
    std::vector<ScriptPackage::Entry> entries = ScriptPackage::Parse(bytes);
    for (ScriptPackage::Entry& e : entries)
        LuaModule::PutLuaCompressData(std::move(e.name), std::move(e.data), e.originalSize);
}

// Two kinds of failure are kept apart: nullopt means the store has no such module, while an
// exception means the data was there but did not inflate.
std::optional<std::string> LuaLoaderDelegateFromZ(std::string_view name, std::string& absoluteName) {
    (void)absoluteName;
    std::vector<std::uint8_t> data;
    std::int32_t originalSize = 0;
    if (!LuaModule::GetLuaCompressData(name, data, originalSize)) return std::nullopt;
    try {
        // Has to precede the cast, which would turn a negative size into a huge allocation.
        if (originalSize < 0) throw ScriptPackage::InflateError("negative inflated size");
        // The string gets its final size first so that the source is inflated straight into it,
        // without a second buffer.
        std::string source(static_cast<std::size_t>(originalSize), '\0');
        ScriptPackage::InflateInto(data,
                                   std::span(reinterpret_cast<std::uint8_t*>(source.data()), source.size()));
        return source;
    } catch (const ScriptPackage::InflateError& e) {
        // Packages carry no checksum: a stream that does not inflate most
        // often comes from a package written with another scrambler key.
        throw ModuleLoadError(fmt::format(
            "module {}: {} (a package written with another key is the likely cause; the key is the setting {})",
            name, e.what(), ScriptPackage::kEncryptSeedSetting));
    }
}

// The loader captures nothing and works on the shared store, so packages may be added after it is
// installed, as long as they arrive before their modules are requested.
void InstallZLoader(engine::lua::ScriptRuntime& runtime) {
    runtime.SetLoader(
        [](const std::string& name, std::string& absName) { return LuaLoaderDelegateFromZ(name, absName); });
}

}  // namespace boot
