#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {

bool ParseLong(const std::string& text, long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseDouble(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

std::string DefaultPersistentPath() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/brisel";
    return "./persistent";
}

}  // namespace

std::string UsageText() {
    return "usage: brisel [options]\n"
           "  --data DIR         application data folder (default: .)\n"
           "  --streaming DIR    shipped content folder (default: DATA/StreamingAssets)\n"
           "  --persistent DIR   writable data folder (default: ~/.local/share/brisel)\n"
           "  --cache DIR        temporary cache folder (default: PERSISTENT/cache)\n"
           "  --frames N         run N frames, then quit (default: until the application quits)\n"
           "  --fps F            fixed frame time of 1/F seconds, run as fast as possible\n"
           "                     (default: real time at the target frame rate, 30 frames\n"
           "                     a second once the start-up has set it, 60 before)\n"
           "  --config FILE      settings file (JSON)\n"
           "  --set KEY=VALUE    override one setting; may be repeated\n"
           "  --lua-dir DIR      start from loose script files in DIR (no hot update,\n"
           "                     no script packages)\n"
           "  --entry NAME       entry module (default: setting boot.entry, or main)\n"
           "  --help             show this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    Options o;
    bool streamingSet = false, persistentSet = false, cacheSet = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        static const char* const kWithValue[] = {"--data",    "--streaming", "--persistent", "--cache",
                                                 "--frames",  "--fps",       "--config",     "--set",
                                                 "--lua-dir", "--entry"};
        bool known = false;
        for (const char* name : kWithValue)
            known = known || a == name;
        if (!known) return {std::nullopt, "unknown option '" + a + "'"};
        if (i + 1 >= args.size()) return {std::nullopt, "option " + a + " needs a value"};
        const std::string& v = args[++i];
        if (a == "--data") {
            if (v.empty()) return {std::nullopt, "--data needs a folder"};
            o.dataPath = v;
        } else if (a == "--streaming") {
            o.streamingAssetsPath = v;
            streamingSet = true;
        } else if (a == "--persistent") {
            o.persistentDataPath = v;
            persistentSet = true;
        } else if (a == "--cache") {
            o.temporaryCachePath = v;
            cacheSet = true;
        } else if (a == "--frames") {
            if (!ParseLong(v, o.frames) || o.frames < 0)
                return {std::nullopt, "--frames needs a whole number >= 0, got '" + v + "'"};
        } else if (a == "--fps") {
            if (!ParseDouble(v, o.fps) || o.fps <= 0 || o.fps > 10000)
                return {std::nullopt, "--fps needs a number between 0 and 10000, got '" + v + "'"};
        } else if (a == "--config") {
            o.configFile = v;
        } else if (a == "--set") {
            const auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0)
                return {std::nullopt, "--set needs KEY=VALUE, got '" + v + "'"};
            o.overrides.push_back(v);
        } else if (a == "--lua-dir") {
            o.luaDir = v;
        } else if (a == "--entry") {
            if (v.empty()) return {std::nullopt, "--entry needs a module name"};
            o.entry = v;
        }
    }
    if (!streamingSet || o.streamingAssetsPath.empty())
        o.streamingAssetsPath = o.dataPath + "/StreamingAssets";
    if (!persistentSet || o.persistentDataPath.empty()) o.persistentDataPath = DefaultPersistentPath();
    if (!cacheSet || o.temporaryCachePath.empty()) o.temporaryCachePath = o.persistentDataPath + "/cache";
    return {o, ""};
}

}  // namespace app
