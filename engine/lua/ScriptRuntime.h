#pragma once
// The script runtime: one main Lua state with the standard libraries, the
// binder's per-state data, the module-loader hook, the traceback error
// handler, the per-frame tick and the main-thread rule.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/Binder.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/ScriptWatch.h"

namespace engine::lua {

class RegistrationTask;

class ScriptRuntime {
public:
    // Returns a module's source for `name`, or none when it has no such
    // module; may set `absName` (used as the chunk name, e.g. a file path).
    using Loader = std::function<std::optional<std::string>(const std::string& name, std::string& absName)>;
    using TickListener = std::function<void(float dt)>;

    ScriptRuntime();  // the constructing thread becomes the main thread
    ~ScriptRuntime();
    ScriptRuntime(const ScriptRuntime&) = delete;
    ScriptRuntime& operator=(const ScriptRuntime&) = delete;

    lua_State* State() const { return L_; }
    BindState& Bind() { return *bind_; }
    // Time limit and stop requests for the calls into scripts; every
    // protected call the host makes goes through Watch().PCall.
    ScriptWatch& Watch() { return *watch_; }
    const std::shared_ptr<RuntimeCore>& Core() const { return core_; }
    bool OnMainThread() const { return core_->OnMainThread(); }

    // Compiles and runs `text`. A compile failure throws CompileError with
    // the compiler's message; a run-time error is logged with its traceback
    // and gives false.
    bool RunChunk(const std::string& text, const std::string& chunkName = "=dolua");
    // Runs the module `name` obtained through the loader and returns its
    // first result. A missing module throws ScriptError (naming the file
    // when the loader set `absName` to the one it looked for); a compile
    // failure CompileError; a run-time error is logged and gives an empty
    // reference, with the message and traceback in *error when given.
    LuaRef DoFile(const std::string& name, std::string* error = nullptr);
    // Installs the host loader; it is asked by `require` before the file
    // searchers and by DoFile.
    void SetLoader(Loader loader) { loader_ = std::move(loader); }
    const Loader& GetLoader() const { return loader_; }

    // Calls the global function `name` (if it is one) with no arguments in
    // protected mode; errors are logged. Returns false when it failed or is
    // not a function.
    bool CallGlobal(const std::string& name);

    // Pushes the traceback error handler (for protected calls made by hand).
    void PushErrorHandler(lua_State* L) const;

    // Once per frame on the main thread: releases references dropped on
    // other threads, steps the registration task, calls tick listeners.
    void Tick(float dt);
    std::uint64_t AddTickListener(TickListener listener);
    void RemoveTickListener(std::uint64_t id);

    // Starts the frame-sliced registration (stepped by Tick).
    void StartRegistration(std::unique_ptr<RegistrationTask> task);
    RegistrationTask* Registration() const { return registration_.get(); }

    static ScriptRuntime* FromState(lua_State* L);

private:
    bool Refuse() const;  // logs and returns true off the main thread

    lua_State* L_ = nullptr;
    std::shared_ptr<RuntimeCore> core_;
    std::unique_ptr<BindState> bind_;
    std::unique_ptr<ScriptWatch> watch_;
    Loader loader_;
    std::vector<std::pair<std::uint64_t, TickListener>> tickListeners_;
    std::uint64_t nextListener_ = 1;
    std::unique_ptr<RegistrationTask> registration_;
};

}  // namespace engine::lua
