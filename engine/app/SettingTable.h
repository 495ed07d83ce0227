#pragma once
// Every setting key the host and its tools read, with its type, its default
// and one line of meaning: the one list behind `brisel --list-settings` and
// the unknown-key warning of `--set`.
//
// Readers take their keys and defaults from here:
//
//     const std::int64_t cap = engine::GetSetting<"net.maxFrameLength">();
//
// A key that has no row, or a getter of the wrong type, does not compile,
// so the list cannot fall behind the readers. A reader whose default is only
// known at run time passes it (`GetSetting<"presentation.hiddenSettingFile">(path)`);
// its row says in words what that default is.
//
// Adding a setting is one row in kSettingTable below (anywhere: the list
// prints sorted by key).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/app/Settings.h"

namespace engine {

enum class SettingType { Bool, Int, Number, Text };

struct SettingRow {
    std::string_view key;         // Dotted key, as given to --set.
    SettingType type;             // What the readers take it as.
    bool boolDefault = false;     // The default of a Bool row.
    std::int64_t intDefault = 0;  // The default of an Int row.
    double numberDefault = 0;     // The default of a Number row.
    std::string_view textDefault; // The default of a Text row.
    std::string_view shownDefault;  // When not empty: the default in words (one worked out at run time).
    std::string_view meaning;     // One line for --list-settings.

    // The same row with its default described in words.
    constexpr SettingRow ShownAs(std::string_view words) const {
        SettingRow r = *this;
        r.shownDefault = words;
        return r;
    }
};

constexpr SettingRow BoolRow(std::string_view key, bool d, std::string_view meaning) {
    return {key, SettingType::Bool, d, 0, 0, {}, {}, meaning};
}
constexpr SettingRow IntRow(std::string_view key, std::int64_t d, std::string_view meaning) {
    return {key, SettingType::Int, false, d, 0, {}, {}, meaning};
}
constexpr SettingRow NumberRow(std::string_view key, double d, std::string_view meaning) {
    return {key, SettingType::Number, false, 0, d, {}, {}, meaning};
}
constexpr SettingRow TextRow(std::string_view key, std::string_view d, std::string_view meaning) {
    return {key, SettingType::Text, false, 0, 0, d, {}, meaning};
}

inline constexpr std::int64_t kMiB = 1 << 20;

// clang-format off
inline constexpr SettingRow kSettingTable[] = {
    // The log.
    TextRow("log.level", "info", "lowest severity written to stderr and brisel.log: error, warning, info or debug"),
    // Start-up, hot update and script packages.
    BoolRow("boot.RecordSmallResInfo", false, "record which small resources the start-up loads"),
    BoolRow("boot.UseLuaZipInEditor", false, "editor path (--lua-dir): load the script packages and run the hot update anyway"),
    TextRow("boot.cdnHost", "https://cdn.brisel.invalid", "base URL of the content server the hot update asks"),
    TextRow("boot.encryptSeed", "5a17c3e98b04d26f", "scrambler key of the script packages, 16 hexadecimal digits (luapack reads it too)"),
    TextRow("boot.entry", "main", "the entry module the start-up runs (--entry sets it)"),
    BoolRow("boot.headlessPanels", true, "a start-up panel logs its text and presses its own button; false waits for a press"),
    TextRow("boot.linkIp", "127.0.0.1", "game-server address the start-up hands to the scripts"),
    IntRow("boot.linkPort", 10016, "game-server port the start-up hands to the scripts, 1 to 65535"),
    TextRow("boot.luaFolderInEditor", "Lua", "folder of the editor path's loose script files, relative to the data folder (--lua-dir sets it)"),
    IntRow("boot.maxModuleBytes", 64 * kMiB, "largest inflated size of one module of a script package"),
    TextRow("boot.resLoadBundleID", "", "resource bundle id to use instead of the one the start-up reads, when not empty"),
    BoolRow("boot.useAssetBundleInEditor", false, "editor path: load resources from asset bundles"),
    TextRow("boot.userNameOverride", "", "user name the scripts log in with instead of prefix and number, when not empty"),
    TextRow("boot.userNamePrefix", "prefix", "user-name prefix the start-up hands to the scripts"),
    // Log switches of the first scene's Utils.GameLog.
    BoolRow("gameLog.IsEvent", false, "log switch: script events"),
    BoolRow("gameLog.IsInfo", false, "log switch: general information lines"),
    BoolRow("gameLog.IsLogInfoLuaStacktrace", false, "log switch: scripts add their stack trace to information lines"),
    BoolRow("gameLog.IsPerf", false, "log switch: the start-up's timing checkpoints (facility perf)"),
    BoolRow("gameLog.IsPool", false, "log switch: object-pool creation (facility pool)"),
    BoolRow("gameLog.IsProtocol", false, "log switch: network protocol traffic"),
    BoolRow("gameLog.IsRes", false, "log switch: resource loading"),
    BoolRow("gameLog.IsTimer", false, "log switch: script timers"),
    // Scripts.
    NumberRow("script.maxCallSeconds", 0.0, "longest a single call into the scripts may run, seconds; 0: no limit"),
    // Game-server link.
    IntRow("net.maxFrameLength", 64 * kMiB, "longest frame the game-server link accepts, bytes"),
    IntRow("net.maxPendingBytes", 64 * kMiB, "bytes received frames may hold before the link stops reading: frames not yet dispatched and payloads a callback keeps"),
    // Fetches by URL.
    TextRow("fetch.caFile", "", "CA bundle that checks https servers").ShownAs("the system's"),
    NumberRow("fetch.connectTimeoutSeconds", 15.0, "a fetch that has not connected after this many seconds fails; 0: no limit"),
    IntRow("fetch.lowSpeedBytesPerSecond", 1024, "a fetch slower than this for fetch.lowSpeedSeconds fails; 0: never"),
    IntRow("fetch.lowSpeedSeconds", 30, "how long a fetch may stay below fetch.lowSpeedBytesPerSecond, seconds"),
    IntRow("fetch.maxBodyBytes", 256 * kMiB, "largest body a fetch keeps, bytes"),
    IntRow("fetch.maxManifestBytes", 1 * kMiB, "largest manifest, redirect file or server list, bytes"),
    TextRow("fetch.proxy", "", "proxy for fetches; proxy environment variables are not read").ShownAs("none"),
    NumberRow("fetch.timeoutSeconds", 120.0, "longest a fetch may take, seconds (more for a declared size at the low-speed floor); 0: no limit"),
    // Files and archives.
    IntRow("grid.maxInflatedSize", 256 * kMiB, "largest inflated entry of a grid archive, bytes").ShownAs("zip.maxInflatedSize"),
    IntRow("json.maxDepth", 256, "deepest nesting of a JSON settings or preferences file, 1 to 1000"),
    TextRow("resources.folder", "", "folder of the engine's resources").ShownAs("DATA/Resources"),
    IntRow("zip.maxInflatedSize", 256 * kMiB, "largest inflated entry of a zip archive, bytes"),
    // Grid world.
    IntRow("grid.maxJumpSamples", 10000, "most samples one simulated jump takes"),
    // Presentation.
    NumberRow("presentation.fallbackDpi", 160.0, "screen density the touch camera uses when the screen reports none"),
    TextRow("presentation.hiddenSettingFile", "", "hidden-setting CSV whose lines 11 to 13 give the near-layer cull distances")
        .ShownAs("DATA/../../config/syssetting/hiddensetting.csv"),
    // UI.
    IntRow("ui.dragThreshold", 10, "how far a press moves before it becomes a drag, pixels, 0 to 10000"),
    IntRow("ui.richTextMaxEmoticons", 64, "most emoticons one chat text makes; the codes past it stay text"),
    IntRow("ui.richTextMaxLength", 4096, "longest rich text, UTF-16 units; a longer one is cut to it with a warning"),
    // Remote script console.
    NumberRow("devtools.console.authSeconds", 10.0, "a console client that has not sent its token by then is closed, seconds"),
    BoolRow("devtools.console.enabled", false, "the remote script console (ADebugger.ADebugServer) may start"),
    NumberRow("devtools.console.idleSeconds", 600.0, "a console client that sent nothing for this long is closed, seconds"),
    IntRow("devtools.console.maxClients", 8, "most console connections open at once"),
    IntRow("devtools.console.maxLineBytes", 1 * kMiB, "longest pending line of a console client, bytes"),
    IntRow("devtools.console.maxLinesPerFrame", 64, "console command lines run per frame, over all clients"),
    NumberRow("devtools.console.maxMillisPerFrame", 4.0, "time for console command lines per frame, over all clients, ms"),
    IntRow("devtools.console.maxOutputBytes", 8 * kMiB, "unsent output a console client may hold, bytes"),
    TextRow("devtools.console.token", "", "clients send \"auth TOKEN\" first; needed to listen on all interfaces").ShownAs("none"),
    TextRow("devtools.console.tokenFile", "", "file whose first line is the console token, only its owner may read it; preferred to token, not both").ShownAs("none"),
    // Platform stand-ins.
    TextRow("platform.RTC_APPID", "", "application id of the real-time voice client"),
    TextRow("platform.VOICE_APPID", "", "application id of the voice-message client"),
    TextRow("platform.VOICE_KEY", "", "application key of the voice-message client"),
    TextRow("platform.androidVersion", "", "what the shell stand-in answers to getAndroidVersion").ShownAs("the application version"),
    TextRow("platform.desktopAppId", "", "application id of the desktop account library"),
    TextRow("platform.desktopAppKey", "", "application key of the desktop account library"),
    TextRow("platform.desktopMediaId", "100000000", "media id of the desktop account library"),
    TextRow("platform.desktopSdkLibrary", "KrivelFennicGameSdk_64", "file of the desktop account library"),
};
// clang-format on

// The whole table, in its order.
constexpr std::span<const SettingRow> SettingTable() {
    return kSettingTable;
}

// The row of a key; null when no reader knows it.
const SettingRow* FindSettingRow(std::string_view key);

// The warning for a key given on the command line that no reader knows,
// with the nearest known key when one is close ("unknown setting
// 'boot.cdnHots' (did you mean boot.cdnHost?)"); none for a known key or a
// prefix of known keys (an object override such as fetch={...}).
std::optional<std::string> UnknownSettingWarning(std::string_view key);

// The default of a row as --list-settings shows it.
std::string SettingDefaultText(const SettingRow& row);

// The table as --list-settings prints it: key, default, meaning, one a line.
std::string SettingListText();

// A key as a template argument: GetSetting<"net.maxFrameLength">().
template <std::size_t N>
struct SettingKey {
    char text[N]{};
    consteval SettingKey(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = s[i];
    }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// The row of a key known at compile time; a key without a row does not compile.
template <SettingKey K>
consteval const SettingRow& SettingRowOf() {
    for (const SettingRow& row : kSettingTable)
        if (row.key == K.view()) return row;
    throw "the settings table has no row for this key";
}

// The value of a row's setting with the row's default (or `fallback` when given).
bool SettingBool(const SettingRow& row, std::optional<bool> fallback = std::nullopt);
std::int64_t SettingInt(const SettingRow& row, std::optional<std::int64_t> fallback = std::nullopt);
double SettingNumber(const SettingRow& row, std::optional<double> fallback = std::nullopt);
std::string SettingText(const SettingRow& row, std::optional<std::string_view> fallback = std::nullopt);

// The value of the setting K, typed by its row, with the row's default.
template <SettingKey K>
auto GetSetting() {
    constexpr const SettingRow& row = SettingRowOf<K>();
    if constexpr (row.type == SettingType::Bool)
        return SettingBool(row);
    else if constexpr (row.type == SettingType::Int)
        return SettingInt(row);
    else if constexpr (row.type == SettingType::Number)
        return SettingNumber(row);
    else
        return SettingText(row);
}

// The same with a default worked out at run time.
template <SettingKey K, class T>
auto GetSetting(const T& fallback) {
    constexpr const SettingRow& row = SettingRowOf<K>();
    if constexpr (row.type == SettingType::Bool) {
        static_assert(std::is_same_v<T, bool>, "a Bool setting takes a bool default");
        return SettingBool(row, fallback);
    } else if constexpr (row.type == SettingType::Int) {
        static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "an Int setting takes a whole default");
        return SettingInt(row, static_cast<std::int64_t>(fallback));
    } else if constexpr (row.type == SettingType::Number) {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "a Number setting takes a number default");
        return SettingNumber(row, static_cast<double>(fallback));
    } else {
        static_assert(std::is_convertible_v<const T&, std::string_view>, "a Text setting takes a text default");
        return SettingText(row, std::string_view(fallback));
    }
}

// The compile-time default of K, for constants that must equal it.
template <SettingKey K>
consteval auto SettingDefault() {
    constexpr const SettingRow& row = SettingRowOf<K>();
    if constexpr (row.type == SettingType::Bool)
        return row.boolDefault;
    else if constexpr (row.type == SettingType::Int)
        return row.intDefault;
    else if constexpr (row.type == SettingType::Number)
        return row.numberDefault;
    else
        return row.textDefault;
}

}  // namespace engine
