/*
 * Converts between project paths and absolute ones by cutting text, with '/' as the only
 * separator, and touches the disk only when a folder is to be created.
 */
#include "core/files/PathTools.h"

#include <filesystem>
#include <stdexcept>

#include "engine/app/Application.h"

namespace MyTools {

namespace {

constexpr std::string_view kAssets = "Assets";

std::string DirectoryOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return {};
    // Keeps the root itself: "/a" gives "/", while "a/b.txt" gives "a".
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

// Looks only at the last path part and wants text after the dot: "v1.2/data" and "name." give
// false, "a.png" gives true.
bool HasExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot != std::string_view::npos && dot + 1 < name.size();
}

}  // namespace

std::string PathTools::GetAssetDir(std::string_view assetPath,
                                   const std::vector<std::string>& combineStrings) {
    if (assetPath.empty()) return {};
    std::string out = DirectoryOf(assetPath);
    for (const std::string& part : combineStrings)
        out += part;
    return out;
}

std::string PathTools::GetAssetAbsPath(std::string_view assetPath) {
    if (assetPath.size() < kAssets.size())
        throw std::out_of_range("GetAssetAbsPath: the path is shorter than \"Assets\": " +
                                std::string(assetPath));
    return engine::Application::dataPath + "/" + std::string(assetPath.substr(kAssets.size()));
}

std::string PathTools::GetAssetPath(std::string_view absPath) {
    // "/work/Assets/ui/a.png" gives "Assets/ui/a.png".
    const std::size_t at = absPath.find(kAssets);
    return std::string(at == std::string_view::npos ? absPath : absPath.substr(at));
}

void PathTools::CreateAbsFolderPath(std::string_view assetPath) {
    std::string folder = GetAssetAbsPath(assetPath);
    // For "Assets/ui/a.png" only the ui folder and its parents are created, never a folder called
    // a.png.
    if (HasExtension(folder)) folder = DirectoryOf(folder);
    if (!folder.empty()) std::filesystem::create_directories(folder);
}

}  // namespace MyTools
