/*
 * Owns the Lua state and runs every host call into it on the thread that built the runtime. The
 * constructor opens the libraries, stores the runtime in the registry, prepares the binder's data
 * and puts the host loader into package.loaders. Chunks, modules and global functions then run
 * through the watch's protected call, with one shared error handler that logs the traceback. Tick
 * does the per-frame work, and the destructor takes the parts down in an order that keeps the
 * state open while they still need it.
 */
#include "engine/lua/ScriptRuntime.h"

#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/lua/Callback.h"
#include "engine/lua/Class.h"
#include "engine/lua/Errors.h"
#include "engine/lua/Registration.h"

namespace engine::lua {

namespace {

// Only the address matters: it is unique in the process, so it cannot clash with another registry
// key. The value is not read.
char kRuntimeKey;  // registry key of the owning ScriptRuntime

// The protected-call error handler: message plus traceback, logged as an error.
int ErrorHandler(lua_State* L) {
    // Also true for numbers, which Lua converts to text. Other values, such as a table, are
    // replaced by a line naming their type.
    if (!lua_isstring(L, 1)) {
        lua_pushfstring(L, "(error object is a %s value)", lua_typename(L, lua_type(L, 1)));
        lua_replace(L, 1);
    }
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "traceback");
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, 1);
            // Level 0 is traceback itself and level 1 this handler, so level 2 starts the trace at
            // the code that raised the error.
            lua_pushinteger(L, 2);
            lua_call(L, 2, 1);
            lua_replace(L, 1);
        } else {
            lua_pop(L, 1);
        }
    }
    // Whichever branch ran, slot 1 holds the message, and anything left above it is dropped.
    lua_settop(L, 1);
    std::size_t len = 0;
    const char* text = lua_tolstring(L, 1, &len);
    Log::Error(std::string_view(text, len));
    return 1;
}

// The host loader as an entry of package.loaders.
int HostLoader(lua_State* L) {
    auto* rt = static_cast<ScriptRuntime*>(lua_touserdata(L, lua_upvalueindex(1)));
    int status = 0;  // 0: not found (message pushed), 1: chunk pushed, 2: error (message pushed)
    {
        try {
            std::string name = lua_isstring(L, 1) ? lua_tostring(L, 1) : "";
            std::optional<std::string> bytes;
            // Starts as the module name, so a loader that leaves it alone still gives the chunk a
            // usable name.
            std::string absName = name;
            if (rt->GetLoader()) bytes = rt->GetLoader()(name, absName);
            if (!bytes) {
                // This is returned, not raised: require collects such strings from its searchers
                // and goes on to the next one. The leading line break and tab fit that list.
                std::string text = "\n\tno module '" + name + "' in the host loader";
                lua_pushlstring(L, text.data(), text.size());
            } else {
                // The "@" marks the name as a file name, so Lua reports errors as, for example,
                // ui/menu.lua:12.
                std::string chunk = "@" + (absName.empty() ? name : absName);
                if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunk.c_str()) == 0) {
                    status = 1;
                } else {
                    std::string text = "error loading module '" + name + "':\n\t" + lua_tostring(L, -1);
                    lua_pop(L, 1);
                    lua_pushlstring(L, text.data(), text.size());
                    status = 2;
                }
            }
        } catch (const std::exception& e) {
            lua_pushstring(L, e.what());
            status = 2;
        }
    }
    // Raised only here, after the block above has closed, because lua_error may jump out without
    // running the destructors of the strings in it.
    if (status == 2) return lua_error(L);
    return 1;
}

}  // namespace

BindState& BindStateOf(lua_State* L) {
    return ScriptRuntime::FromState(L)->Bind();
}

// The registry is shared by all coroutines of a state, so any of them finds the same runtime.
// Gives null when the key is not set.
ScriptRuntime* ScriptRuntime::FromState(lua_State* L) {
    lua_pushlightuserdata(L, &kRuntimeKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* rt = static_cast<ScriptRuntime*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return rt;
}

ScriptRuntime::ScriptRuntime()
    : core_(std::make_shared<RuntimeCore>()), bind_(std::make_unique<BindState>()) {
    L_ = luaL_newstate();
    if (L_ == nullptr) throw std::runtime_error("cannot create the script state");
    luaL_openlibs(L_);
    core_->L = L_;
    core_->mainThread = ThreadMarker();
    watch_ = std::make_unique<ScriptWatch>(L_, GetSetting<"script.maxCallSeconds">());
    // Stored before InitBindState runs, so that FromState and BindStateOf already find this
    // runtime.
    lua_pushlightuserdata(L_, &kRuntimeKey);
    lua_pushlightuserdata(L_, this);
    lua_rawset(L_, LUA_REGISTRYINDEX);

    bind_->L = L_;
    bind_->runtime = this;
    bind_->core = core_;
    bind_->watch = watch_.get();
    lua_pushcfunction(L_, ErrorHandler);
    bind_->errorHandlerRef = luaL_ref(L_, LUA_REGISTRYINDEX);
    InitBindState(*bind_);

    // The host loader goes right after the preload searcher, before the
    // file searchers.
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "loaders");
    int loaders = lua_gettop(L_);
    int n = static_cast<int>(lua_objlen(L_, loaders));
    // Shifts from the top down so that no entry is overwritten before it has moved: with four
    // loaders, 4 goes to 5, 3 to 4 and 2 to 3, which frees slot 2.
    for (int i = n; i >= 2; --i) {
        lua_rawgeti(L_, loaders, i);
        lua_rawseti(L_, loaders, i + 1);
    }
    lua_pushlightuserdata(L_, this);
    lua_pushcclosure(L_, HostLoader, 1);
    lua_rawseti(L_, loaders, 2);
    lua_pop(L_, 2);
}

// The order matters. The task and listeners go while the state is still open, then the shared
// core, which references may keep alive, is told under its lock that the state is gone. The watch
// clears its registry entry, so it must go before lua_close; the bind state is closed last, as
// finalizers may run during lua_close.
ScriptRuntime::~ScriptRuntime() {
    registration_.reset();
    tickListeners_.clear();
    {
        std::lock_guard lock(core_->mutex);
        core_->L = nullptr;
        core_->pending.clear();
    }
    watch_.reset();
    lua_close(L_);
    CloseBindState(*bind_);
}

bool ScriptRuntime::Refuse() const {
    if (core_->OnMainThread()) return false;
    Log::Error(kBgThreadText);
    return true;
}

void ScriptRuntime::PushErrorHandler(lua_State* L) const {
    lua_rawgeti(L, LUA_REGISTRYINDEX, bind_->errorHandlerRef);
}

bool ScriptRuntime::RunChunk(const std::string& text, const std::string& chunkName) {
    if (Refuse()) return false;
    // The handler is pushed at top + 1, and that index is what PCall receives: with three values
    // on the stack it sits at 4. Resetting to top afterwards removes handler and results on every
    // path.
    const int top = lua_gettop(L_);
    PushErrorHandler(L_);
    if (luaL_loadbuffer(L_, text.data(), text.size(), chunkName.c_str()) != 0) {
        // Copied before the stack is reset, since Lua may free the string once it is off the
        // stack.
        std::string err = lua_tostring(L_, -1);
        lua_settop(L_, top);
        throw CompileError(err);
    }
    bool ok = watch_->PCall(L_, 0, 0, top + 1) == 0;
    lua_settop(L_, top);
    return ok;
}

LuaRef ScriptRuntime::DoFile(const std::string& name, std::string* error) {
    if (Refuse()) return {};
    std::string absName = name;
    std::optional<std::string> bytes;
    if (loader_) bytes = loader_(name, absName);
    if (!bytes) {
        // A loader that looked for a file names it.
        if (!absName.empty() && absName != name)
            throw ScriptError("module '" + name + "' not found: there is no file " + absName);
        throw ScriptError("module '" + name + "' not found");
    }
    const int top = lua_gettop(L_);
    PushErrorHandler(L_);
    std::string chunk = "@" + (absName.empty() ? name : absName);
    if (luaL_loadbuffer(L_, bytes->data(), bytes->size(), chunk.c_str()) != 0) {
        std::string err = lua_tostring(L_, -1);
        lua_settop(L_, top);
        throw CompileError(err);
    }
    LuaRef result;
    if (watch_->PCall(L_, 0, 1, top + 1) == 0) {
        // The reference must be taken before the stack is reset below. A module that returns
        // nothing yields nil here, because one result is requested.
        result = LuaRef(core_, L_, -1);
    } else if (error) {
        // The handler left the message with its traceback.
        std::size_t len = 0;
        const char* text = lua_tolstring(L_, -1, &len);
        *error = text ? std::string(text, len) : std::string("(no message)");
    }
    lua_settop(L_, top);
    return result;
}

bool ScriptRuntime::CallGlobal(const std::string& name) {
    if (Refuse()) return false;
    const int top = lua_gettop(L_);
    PushErrorHandler(L_);
    lua_getglobal(L_, name.c_str());
    // A global that is missing or not a function gives false without a log line, as no call is
    // made.
    bool ok = lua_isfunction(L_, -1) && watch_->PCall(L_, 0, 0, top + 1) == 0;
    lua_settop(L_, top);
    return ok;
}

void ScriptRuntime::Tick(float dt) {
    if (Refuse()) return;
    core_->Drain();
    if (registration_ && !registration_->Done()) registration_->Step();
    // Iterates over a copy, so a listener may add or remove listeners while it runs. Such changes
    // count from the next tick: one removed during this loop is still called if its turn has not
    // come.
    auto listeners = tickListeners_;
    for (auto& [id, fn] : listeners)
        fn(dt);
}

std::uint64_t ScriptRuntime::AddTickListener(TickListener listener) {
    // Ids start at 1 and count up, so removing a listener does not free its id for a later one.
    std::uint64_t id = nextListener_++;
    tickListeners_.emplace_back(id, std::move(listener));
    return id;
}

void ScriptRuntime::RemoveTickListener(std::uint64_t id) {
    std::erase_if(tickListeners_, [id](const auto& e) { return e.first == id; });
}

void ScriptRuntime::StartRegistration(std::unique_ptr<RegistrationTask> task) {
    // Replaces and destroys a task that was still under way; a null task just clears it.
    registration_ = std::move(task);
    if (registration_) registration_->Step();  // the first step runs at once
}

}  // namespace engine::lua
