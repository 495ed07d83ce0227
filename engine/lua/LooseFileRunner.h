#pragma once
// Runs a game from loose script files in a folder: installs a module loader
// that maps a module name to "<dir>/<name>.lua" (a trailing ".lua" is
// dropped, every "." becomes "/"), runs the entry module and then calls its
// "Update" function once a frame from the runtime's tick. The entry's
// Update is the "Update" field of the table the module returns, or else the
// global "Update". A failing Update is logged and the next frame calls it
// again.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/lua/LuaRef.h"
#include "engine/lua/ScriptRuntime.h"

namespace engine {
class World;
}

namespace engine::lua {

class LooseFileRunner {
public:
    LooseFileRunner(ScriptRuntime& runtime, std::filesystem::path dir);
    ~LooseFileRunner();
    LooseFileRunner(const LooseFileRunner&) = delete;
    LooseFileRunner& operator=(const LooseFileRunner&) = delete;

    // The file a module name maps to, or none when the name would leave
    // the folder.
    std::optional<std::filesystem::path> PathOf(const std::string& name) const;
    // The loader: the file's bytes with its path as the absolute name, or
    // none when there is no such file.
    std::optional<std::string> Load(const std::string& name, std::string& absName) const;

    // Installs the loader, runs `entry` and starts the per-frame Update.
    // False (with an error logged) when the entry is missing or fails.
    bool Start(const std::string& entry);
    bool Started() const { return tickId_ != 0; }
    // One frame: calls the entry's Update (the runtime's tick does this).
    void Update();

private:
    ScriptRuntime& runtime_;
    std::filesystem::path dir_;  // Folder of the loose script files.
    LuaRef module_;              // What the entry module returned.
    LuaRef caller_;              // Chunk that finds and calls Update.
    std::uint64_t tickId_ = 0;   // Tick listener, 0 before Start.
};

// What the host executable needs to run loose script files: a runtime with
// the engine bind list, ticked by `world` every frame, and a runner. The
// world must outlive it.
//
//   engine::lua::LooseScriptGame game(world, luaDir);
//   if (!game.Start(entry)) return Fail(...);
class LooseScriptGame {
public:
    LooseScriptGame(World& world, std::filesystem::path dir);
    ~LooseScriptGame();
    LooseScriptGame(const LooseScriptGame&) = delete;
    LooseScriptGame& operator=(const LooseScriptGame&) = delete;

    bool Start(const std::string& entry) { return runner_.Start(entry); }
    ScriptRuntime& Runtime() { return runtime_; }
    LooseFileRunner& Runner() { return runner_; }

private:
    World& world_;
    ScriptRuntime runtime_;
    LooseFileRunner runner_;
};

}  // namespace engine::lua
