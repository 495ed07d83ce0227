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

// A module whose stored stream does not inflate to its stated size; what()
// names the module.
class ModuleLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LuaModule {
public:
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
};

namespace boot {

// Reads one script package into the module store. The package is parsed
// whole first, so a malformed one throws ScriptPackage::PackageParseError
// and adds nothing.
void UnzipLuaFile(std::span<const std::uint8_t> bytes);

// The module loader installed in the script runtime: the inflated source of
// the module, or none when the store has no chunk for it (then the warning
// of GetLuaCompressData is logged). absoluteName is left unchanged. Throws
// ModuleLoadError naming the module when its stream is broken.
std::optional<std::vector<std::uint8_t>> LuaLoaderDelegateFromZ(std::string_view name,
                                                                std::string& absoluteName);

}  // namespace boot
