#pragma once
// Command line of the brisel executable.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::string dataPath = ".";          // --data DIR
    std::string streamingAssetsPath;     // --streaming DIR (default: DATA/StreamingAssets)
    std::string persistentDataPath;      // --persistent DIR (default: ~/.local/share/brisel)
    std::string temporaryCachePath;      // --cache DIR (default: PERSISTENT/cache)
    long frames = -1;                    // --frames N; -1 runs until the application quits
    double fps = 0;                      // --fps F; 0 uses the target frame rate
    std::string configFile;              // --config FILE
    std::vector<std::string> overrides;  // --set key=value, in order
    std::string luaDir;                  // --lua-dir DIR: start from loose script files in DIR
    std::string entry;                   // --entry NAME: the entry module; empty: the setting
    bool help = false;                   // --help
};

struct ParseResult {
    std::optional<Options> options;  // Set on success.
    std::string error;               // Why parsing failed, for the user.
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
