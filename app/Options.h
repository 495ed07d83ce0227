#pragma once
// Command line of the brisel executable.

#include <string>
#include <vector>

#include "engine/cli/CommandLine.h"

namespace app {

struct Options {
    std::string dataPath = ".";          // --data DIR
    std::string streamingAssetsPath;     // --streaming DIR (default: DATA/StreamingAssets)
    std::string persistentDataPath;      // --persistent DIR (default: DefaultPersistentPath())
    std::string temporaryCachePath;      // --cache DIR (default: PERSISTENT/cache)
    long frames = -1;                    // --frames N; -1 runs until the application quits
    double fps = 0;                      // --fps F; 0 uses the target frame rate
    std::string configFile;              // --config FILE
    std::vector<std::string> overrides;  // --set key=value, in order
    std::string luaDir;                  // --lua-dir DIR: start from loose script files in DIR
    std::string entry;                   // --entry NAME: the entry module; empty: the setting
    bool listSettings = false;           // --list-settings: print the settings table and exit
};

// The host's options, texts and examples, for the shared command line.
cli::Program CommandLine();

// The options of a parsed line, with the defaults filled in; a bad value
// throws cli::UsageError.
Options ReadOptions(const cli::Args& args);

// Where the writable data lives when --persistent is not given:
// $XDG_DATA_HOME/brisel when that is an absolute path, else
// $HOME/.local/share/brisel, else ./persistent.
std::string DefaultPersistentPath();

}  // namespace app
