/*
 * Runs a game's Lua files from a folder, frame by frame. Start installs Load as the runtime's
 * loader, runs the entry module and keeps its result in module_, then adds a tick listener. From
 * then on a frame goes from the world's tick hook to the runtime's Tick, and from there to Update,
 * which calls the script through the small chunk in caller_. LooseScriptGame owns the runtime and
 * the runner and ties both to a World.
 */
#include "engine/lua/LooseFileRunner.h"

#include <fstream>
#include <sstream>

#include "engine/io/SafePath.h"
#include "engine/log/Log.h"
#include "engine/lua/DateTime.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Errors.h"
#include "engine/scene/World.h"

namespace engine::lua {

LooseFileRunner::LooseFileRunner(ScriptRuntime& runtime, std::filesystem::path dir)
    : runtime_(runtime), dir_(std::move(dir)) {}

LooseFileRunner::~LooseFileRunner() {
    // The listener captures this, so it must be removed before the runner goes. An id of 0 means
    // that none was added.
    if (tickId_ != 0) runtime_.RemoveTickListener(tickId_);
}

// Maps "ui.Main.lua" to "ui.Main", then "ui/Main", then "ui/Main.lua" under dir_. The suffix has
// to go before the dots are replaced, or the same name would end as "ui/Main/lua.lua". The check
// runs on the finished relative path, after the replacement, because that is the text joined to
// the folder.
std::optional<std::filesystem::path> LooseFileRunner::PathOf(const std::string& name) const {
    std::string rel = name;
    if (rel.size() >= 4 && rel.compare(rel.size() - 4, 4, ".lua") == 0) rel.resize(rel.size() - 4);
    for (char& c : rel)
        if (c == '.') c = '/';
    rel += ".lua";
    // Module names come from scripts: only names inside the folder are served.
    if (!IsSafeRelativePath(rel)) return std::nullopt;
    return JoinSafeRelativePath(dir_, rel);
}

// Sets absName only on success. An empty file gives an empty string, not nullopt, so it still
// counts as found. Binary mode keeps the bytes as they are on disk, line ends included.
std::optional<std::string> LooseFileRunner::Load(const std::string& name, std::string& absName) const {
    auto path = PathOf(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    absName = path->string();
    return bytes.str();
}

// May be called again: a later successful call replaces module_ but keeps the compiled caller_ and
// the one tick listener, so Update still runs once per tick. If the entry throws, module_ keeps
// its earlier value and no listener is added.
bool LooseFileRunner::Start(const std::string& entry) {
    runtime_.SetLoader([this](const std::string& name, std::string& absName) { return Load(name, absName); });
    try {
        module_ = runtime_.DoFile(entry);
    } catch (const std::exception& e) {
        Log::Error("cannot run the entry module '" + entry + "': " + e.what());
        return false;
    }
    // Compiled once and reused, with the module passed in as "...". The lookup itself happens on
    // each call, so an Update that a script defines or replaces later is picked up on the next
    // frame.
    if (caller_.IsNil()) {
        // Finds Update in the module's table (metamethods included) or the
        // globals, inside the protected call.
        const char* src =
            "local m = ...\n"
            "local f = type(m) == 'table' and m.Update or nil\n"
            "if type(f) ~= 'function' then f = Update end\n"
            "if type(f) == 'function' then return f() end";
        lua_State* L = runtime_.State();
        // Leaves the compiled chunk on the stack; caller_ takes its own reference to it, so the
        // pop below does not free it. The "=" makes Lua show the chunk name as written in
        // messages.
        luaL_loadbuffer(L, src, std::char_traits<char>::length(src), "=LooseFileRunner");
        caller_ = LuaRef(runtime_.Core(), L, -1);
        lua_pop(L, 1);
    }
    if (tickId_ == 0) tickId_ = runtime_.AddTickListener([this](float) { Update(); });
    return true;
}

// Stack layout for the call: the error handler at top + 1, the chunk at top + 2, the module (or
// nil) at top + 3. The handler's index is absolute, so it must be pushed first. The final settop
// restores the stack whether the call worked or failed.
void LooseFileRunner::Update() {
    lua_State* L = runtime_.State();
    const int top = lua_gettop(L);
    runtime_.PushErrorHandler(L);
    caller_.Push(L);
    module_.Push(L);
    runtime_.Watch().PCall(L, 1, 0, top + 1);  // errors (also from the lookup) are logged by the handler
    lua_settop(L, top);
}

// The runtime is declared before the runner, so it exists when the runner binds to it and outlives
// the runner's destructor, which removes the tick listener from it. All types are bound here,
// before Start can run a script that uses them.
LooseScriptGame::LooseScriptGame(World& world, std::filesystem::path dir)
    : world_(world), runner_(runtime_, std::move(dir)) {
    RegisterNow(runtime_.State(), GetEngineBindList());
    RegisterNow(runtime_.State(), GetEngineUIBindList());
    BindDateTime(runtime_.State());  // the registry's, which loose games run without
    world_.SetScriptTickHook([this](float dt) { runtime_.Tick(dt); });
}

LooseScriptGame::~LooseScriptGame() {
    // The hook captures this. Clearing it in the destructor body stops the world from ticking a
    // runtime that is destroyed right after.
    world_.SetScriptTickHook(nullptr);
}

}  // namespace engine::lua
