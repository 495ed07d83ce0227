/*
 * Keeps script modules compressed between unpacking and first use. UnzipLuaFile fills the shared
 * map from a parsed package, and the loader takes a module out by its normalised name and inflates
 * it. A second request for the same module finds nothing unless it was stored again, so the caller
 * has to keep the source.
 */
#include "boot/LuaModule.h"

#include <cctype>

#include <fmt/format.h>

#include "boot/ScriptPackage.h"
#include "engine/log/Log.h"

void LuaModule::PutLuaCompressData(std::string name, std::vector<std::uint8_t> data,
                                   std::int32_t originalSize) {
    LuaModule2CompressDatas.insert_or_assign(std::move(name), CompressData{std::move(data), originalSize});
}

bool LuaModule::GetLuaCompressData(std::string_view name, std::vector<std::uint8_t>& data,
                                   std::int32_t& originalSize) {
    auto it = LuaModule2CompressDatas.find(NormaliseName(name));
    if (it == LuaModule2CompressDatas.end()) {
        // The game logger's warning level writes "[warn]: " + text.
        engine::Log::Warning(fmt::format("[warn]: {} not found", name));
        data.clear();
        originalSize = 0;
        return false;
    }
    // Moved out before the erase, which destroys the entry and makes the iterator invalid.
    data = std::move(it->second.Data);
    originalSize = it->second.OriginalSize;
    LuaModule2CompressDatas.erase(it);
    return true;
}

std::string LuaModule::NormaliseName(std::string_view name) {
    std::string out(name);
    if (out.size() >= 4 && out.compare(out.size() - 4, 4, ".lua") == 0) {
        out.resize(out.size() - 4);
        for (char& c : out)
            if (c == '/') c = '.';
    }
    // The unsigned char cast matters because tolower is undefined for most negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

namespace boot {

void UnzipLuaFile(std::span<const std::uint8_t> bytes) {
    std::vector<ScriptPackage::Entry> entries = ScriptPackage::Parse(bytes);
    for (ScriptPackage::Entry& e : entries)
        LuaModule::PutLuaCompressData(std::move(e.name), std::move(e.data), e.originalSize);
}

std::optional<std::vector<std::uint8_t>> LuaLoaderDelegateFromZ(std::string_view name,
                                                                std::string& absoluteName) {
    (void)absoluteName;
    std::vector<std::uint8_t> data;
    std::int32_t originalSize = 0;
    if (!LuaModule::GetLuaCompressData(name, data, originalSize)) return std::nullopt;
    // The chunk has already left the store, so a stream that fails to inflate is not there for a
    // second try.
    try {
        return ScriptPackage::Inflate(data, originalSize);
    } catch (const ScriptPackage::InflateError& e) {
        throw ModuleLoadError(fmt::format("module {}: {}", name, e.what()));
    }
}

}  // namespace boot
