#pragma once
// Path helpers for asset paths of the editor project ("Assets/...").

#include <string>
#include <string_view>
#include <vector>

namespace MyTools {

class PathTools {
public:
    // The path's directory followed by the extra texts, without separators;
    // empty for an empty path.
    static std::string GetAssetDir(std::string_view assetPath,
                                   const std::vector<std::string>& combineStrings = {});
    // The data folder, "/", and the path without its leading "Assets".
    static std::string GetAssetAbsPath(std::string_view assetPath);
    // The part from the first "Assets" on; the whole text when it has none.
    static std::string GetAssetPath(std::string_view absPath);
    // Creates the absolute folder (the file's folder when the path has an extension).
    static void CreateAbsFolderPath(std::string_view assetPath);
};

}  // namespace MyTools
