#pragma once
// The editor's working folder: the project folder that the tools' relative
// paths ("Assets/StreamingAssets/blockcfg/...", the memory report, the
// debug log, the user guide) are taken from. The current folder unless a
// tool sets it (worldtool --project DIR). Main thread.

#include <filesystem>
#include <string_view>

#include "engine/io/SafePath.h"

namespace GridEditor {

class ProjectFolder {
public:
    static const std::filesystem::path& Get() { return folder_; }
    static void Set(std::filesystem::path folder) { folder_ = std::move(folder); }
    // A tool path resolved against the project folder. Tool paths carry
    // scene and shape names that come from scene files, so a path that could
    // leave the folder ("..", an absolute path) raises engine::UnsafePathError;
    // a folder path may end in "/".
    static std::filesystem::path Resolve(std::string_view path) {
        while (path.size() > 1 && path.back() == '/')
            path.remove_suffix(1);
        return engine::JoinSafeRelativePath(folder_, path);
    }

private:
    static inline std::filesystem::path folder_ = ".";  // Where relative tool paths start.
};

}  // namespace GridEditor
