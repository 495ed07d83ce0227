#pragma once
// The editor's working folder: the project folder that the tools' relative
// paths ("Assets/StreamingAssets/blockcfg/...", the memory report, the
// debug log, the user guide) are taken from. The current folder unless a
// tool sets it (worldtool --project DIR). Main thread.

#include <filesystem>
#include <string_view>

namespace GridEditor {

class ProjectFolder {
public:
    static const std::filesystem::path& Get() { return folder_; }
    static void Set(std::filesystem::path folder) { folder_ = std::move(folder); }
    // A tool path resolved against the project folder (absolute paths stay).
    static std::filesystem::path Resolve(std::string_view path) {
        return folder_ / std::filesystem::path(std::u8string(path.begin(), path.end()));
    }

private:
    static inline std::filesystem::path folder_ = ".";  // Where relative tool paths start.
};

}  // namespace GridEditor
