/*
 * Declares the command line and turns a parsed one into the Options that the run reads.
 * ReadOptions takes the values from the parsed arguments, refuses bad ones with cli::UsageError
 * and fills empty folders at the end, calling DefaultPersistentPath when no writable folder was
 * named. The defaults shown by CommandLine are help text, separate from the fallbacks in
 * ReadOptions, so a changed default must be changed in both.
 */
#include "app/Options.h"

#include <cstdlib>

namespace app {

std::string DefaultPersistentPath() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base
    // directory convention asks.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/brisel";
    // An empty HOME is skipped like an unset one, since it would give /.local/share/brisel at the
    // file system root.
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/brisel";
    return "./persistent";
}

cli::Program CommandLine() {
    cli::Program p("brisel", "",
                   "Runs the game client headless: the first-run video, the hot update against\n"
                   "boot.cdnHost, the 18 script packages from the shipped folder and the entry\n"
                   "module, then the frame loop. The log goes to stderr and to brisel.log in the\n"
                   "persistent folder.");
    p.Option("--data", "DIR", "application data folder", ".")
        .Option("--streaming", "DIR", "shipped content folder", "DATA/StreamingAssets")
        .Option("--persistent", "DIR", "writable data folder",
                "$XDG_DATA_HOME/brisel,\nelse ~/.local/share/brisel")
        .Option("--cache", "DIR", "temporary cache folder", "PERSISTENT/cache")
        .Option("--frames", "N", "run N frames, then quit", "until the application quits")
        .Option("--fps", "F",
                "fixed frame time of 1/F seconds, run as fast as possible\n"
                "(default: real time at the target frame rate, 30 frames\n"
                "a second once the start-up has set it, 60 before)")
        .Option("--config", "FILE", "settings file (JSON)")
        .Repeatable("--set", "KEY=VALUE", "override one setting, after the settings file")
        .Option("--lua-dir", "DIR", "start from loose script files in DIR (no hot update,\nno script packages)")
        .Option("--entry", "NAME", "entry module", "setting boot.entry, or main")
        .Switch("--list-settings", "print every setting the host reads, with its default\nand meaning, and exit");
    p.Describe(
        "A shown start-up panel logs its text and presses its own button (the error\n"
        "panel ends the run with its tip); --set boot.headlessPanels=false leaves it\n"
        "waiting. The log level is the setting log.level (error, warning, info or\n"
        "debug; default info); -q and -v win over it. A --set key that no reader knows\n"
        "is warned about. Scripts end the run with Application.Quit(code). SIGINT or\n"
        "SIGTERM stops the host within a second, also inside a running script.");
    p.Example("brisel --data sample --lua-dir sample/lua --frames 90");
    p.Example("brisel --data DIR --set boot.cdnHost=http://127.0.0.1:8000");
    p.Example("brisel --list-settings");
    p.ExitCodes(
        "0 the run ended (or the code a script gave Application.Quit), 1 the\n"
        "start-up failed (brisel: start-up failed: TIP), the entry module cannot run\n"
        "or a file or folder cannot be used, 2 bad usage or a bad setting,\n"
        "128 + N stopped by signal N.");
    return p;
}

Options ReadOptions(const cli::Args& args) {
    Options o;
    o.dataPath = args.Value("--data", ".");
    // An empty folder would turn the streaming default below into /StreamingAssets at the file
    // system root.
    if (o.dataPath.empty()) throw cli::UsageError("--data needs a folder");
    o.streamingAssetsPath = args.Value("--streaming", "");
    o.persistentDataPath = args.Value("--persistent", "");
    o.temporaryCachePath = args.Value("--cache", "");
    // -1 lies outside the range 0 to 10^12, so a typed count cannot be mistaken for no limit; 0 is
    // a real limit and runs no frames.
    o.frames = static_cast<long>(args.Integer("--frames", -1, 0, 1'000'000'000'000, "a whole number >= 0"));
    o.fps = args.Number("--fps", 0, 0, 10000, "a number between 0 and 10000");
    // Zero stands for an option not given and selects real time, so a typed 0 is refused here
    // instead of quietly meaning that.
    if (args.Has("--fps") && o.fps <= 0)
        throw cli::UsageError("--fps needs a number between 0 and 10000, got '" + *args.Value("--fps") + "'");
    o.configFile = args.Value("--config", "");
    for (const std::string& v : args.Values("--set")) {
        // The first '=' ends the key: 'a=b=c' has the key a, 'a=' passes with an empty value, and
        // '=b' or 'a' is refused. WarnUnknownSettings cuts the key at the same sign.
        const auto eq = v.find('=');
        if (eq == std::string::npos || eq == 0) throw cli::UsageError("--set needs KEY=VALUE, got '" + v + "'");
        o.overrides.push_back(v);
    }
    o.luaDir = args.Value("--lua-dir", "");
    o.entry = args.Value("--entry", "");
    o.listSettings = args.Has("--list-settings");
    // Empty means the setting decides, so a name given as empty is an error.
    if (args.Has("--entry") && o.entry.empty()) throw cli::UsageError("--entry needs a module name");
    // An empty folder value counts as not given. The cache default builds on the persistent
    // folder, so that one must be settled first: with XDG_DATA_HOME=/x and neither option, they
    // become /x/brisel and /x/brisel/cache.
    if (o.streamingAssetsPath.empty()) o.streamingAssetsPath = o.dataPath + "/StreamingAssets";
    if (o.persistentDataPath.empty()) o.persistentDataPath = DefaultPersistentPath();
    if (o.temporaryCachePath.empty()) o.temporaryCachePath = o.persistentDataPath + "/cache";
    return o;
}

}  // namespace app
