#pragma once
// The built-in resources: assets shipped with the program and loaded by
// path without an extension ("res_tips"). Here they are files under one
// folder, named by the setting "resources.folder" (default: the data folder
// + "/Resources"). A path finds the file of exactly that name or, failing
// that, the first file (in name order) of that name plus an extension.
// Paths are checked as safe relative names; a bad one finds nothing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A loaded text or binary asset.
struct TextAsset {
    std::string name;                 // The path it was loaded by.
    std::vector<std::uint8_t> bytes;  // The file's bytes.
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

// An asynchronous load: done on a later frame (the frame driver's poll step).
struct ResourceRequest {
    bool isDone = false;               // The load has finished.
    std::shared_ptr<TextAsset> asset;  // None when nothing was found.
};

class Resources {
public:
    static inline constexpr std::string_view kFolderSetting = "resources.folder";
    static std::filesystem::path Folder();

    static std::shared_ptr<TextAsset> Load(std::string_view path);
    // Completes at the next frame's poll step of the current world (at once
    // when there is no world).
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path);
};

}  // namespace engine
