#pragma once
// The module store: every module of the loaded script packages, kept
// compressed under its name until the script runtime first asks for it.
// A module's chunk is handed out once and dropped then, so its compressed
// bytes do not outlive the inflated source.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/lua/LuaRef.h"

// A module whose stored stream does not inflate to its stated size; what()
// names the module.
class ModuleLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Also the holder of one loaded module table with its cached per-frame
// functions, used by script components and by host code that runs a module
// without a scene binding.
class LuaModule {
public:
    using LuaRef = engine::lua::LuaRef;

    LuaModule() = default;
    ~LuaModule() { Dispose(); }
    LuaModule(const LuaModule&) = delete;
    LuaModule& operator=(const LuaModule&) = delete;

    LuaRef table;  // The module table, or empty.

    // Loads the table through GetModule and caches its "Update" and
    // "LateUpdate" when they are functions; false (no table) when the module
    // yields none, with the reason in *why when given.
    bool DoFile(std::string_view fileName, std::string* why = nullptr);
    void CallUpdate();
    void CallLateUpdate();
    // Calls the table's function `name` in protected mode and returns its
    // first result. None when there is no table, the entry is not a function,
    // or the call failed (the error is logged with its traceback).
    LuaRef CallMethod(std::string_view name);
    LuaRef CallMethod(std::string_view name, const std::vector<LuaRef>* args);
    // The same for a call that a script makes: an error inside the function
    // is not logged here but thrown as engine::lua::ScriptError with the
    // error's message, so it reaches the calling script.
    LuaRef CallMethodRaising(std::string_view name, const std::vector<LuaRef>* args);
    // Drops this holder's references; the shared cached table stays intact
    // for every other holder.
    void Dispose();

    // Normalised module name -> the module's table, for the whole run.
    static inline std::unordered_map<std::string, LuaRef> LuaTables;
    // The module's table from the cache, or by running the module (under the
    // name as asked) in API::ScriptRuntime. None when it yields no table or
    // cannot be loaded (logged); *why, when given, then says which: not
    // found (and where it was looked for), the compiler's file:line message,
    // the run-time error with its traceback, or what the module returned.
    static LuaRef GetModule(std::string_view name, std::string* why = nullptr);
    // Calls a script function with the arguments in protected mode, logging
    // a failure; returns the first result.
    static LuaRef Call(const LuaRef& function, const std::vector<LuaRef>* args);
    // Calls it the same way, throwing engine::lua::ScriptError on failure.
    static LuaRef CallRaising(const LuaRef& function, const std::vector<LuaRef>* args);

    struct CompressData {
        std::vector<std::uint8_t> Data;  // Unscrambled raw deflate bytes.
        std::int32_t OriginalSize = 0;   // Inflated size in bytes.
    };

    // Module name as read from the package (exact, case-sensitive) -> chunk.
    static inline std::unordered_map<std::string, CompressData> LuaModule2CompressDatas;

    // Stores a chunk under the name exactly as given, replacing one of the
    // same name (an updated package's copy replaces the base copy).
    static void PutLuaCompressData(std::string name, std::vector<std::uint8_t> data,
                                   std::int32_t originalSize);
    // Takes the chunk of the normalised name out of the store. When there is
    // none: the warning name + " not found" (the name as asked), and false.
    static bool GetLuaCompressData(std::string_view name, std::vector<std::uint8_t>& data,
                                   std::int32_t& originalSize);

    // Lookup form of a module name: a name ending in ".lua" loses the ending
    // and has every "/" turned into "."; then all of it is lower-cased. So
    // "ui/panel.lua" and "UI.Panel" both become "ui.panel", while
    // "ui/panel" stays "ui/panel".
    static std::string NormaliseName(std::string_view name);

    // Empties the store (tests and restarts).
    static void ClearStore() { LuaModule2CompressDatas.clear(); }
    // Empties the module table cache (tests and restarts).
    static void ClearTables() { LuaTables.clear(); }

private:
    LuaRef update_;      // The table's "Update" at load, when a function.
    LuaRef lateUpdate_;  // The table's "LateUpdate" at load, when a function.
};

namespace engine::lua {
class ScriptRuntime;
}

namespace boot {

// Reads one script package into the module store. The package is parsed
// whole first, so a malformed one throws ScriptPackage::PackageParseError
// and adds nothing.
void UnzipLuaFile(std::span<const std::uint8_t> bytes);

// The module loader installed in the script runtime: the inflated source of
// the module, or none when the store has no chunk for it (then the warning
// of GetLuaCompressData is logged). absoluteName is left unchanged. Throws
// ModuleLoadError naming the module when its stream is broken.
std::optional<std::string> LuaLoaderDelegateFromZ(std::string_view name, std::string& absoluteName);

// Installs LuaLoaderDelegateFromZ as the runtime's module loader.
void InstallZLoader(engine::lua::ScriptRuntime& runtime);

}  // namespace boot
