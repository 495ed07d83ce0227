/*
 * Builds the console's configuration from the engine settings. Read first rejects a conflicting
 * pair of token settings, returns early when the console is disabled, and otherwise takes the
 * token from its setting or its file and fills in the limits. A limit out of range is replaced by
 * its default with a warning, whereas a token that cannot be used throws, so no console settings
 * are returned.
 */
#include "devtools/console/ConsoleSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"

namespace ADebugger {

namespace {

// A token is a line of text; a token file is far smaller than this.
constexpr std::size_t kMaxTokenFileBytes = 4096;

// Both ends are allowed: with `most` at 1024, 1 and 1024 pass, while 0 and 1025 give the row's
// default.
std::int64_t Positive(const engine::SettingRow& row, std::int64_t most) {
    const std::int64_t value = engine::SettingInt(row);
    if (value >= 1 && value <= most) return value;
    engine::Log::Warning("setting " + std::string(row.key) + " must be from 1 to " + std::to_string(most) +
                         "; using " + std::to_string(row.intDefault));
    return row.intDefault;
}

// Seconds or milliseconds: a positive number up to `most`, fractions allowed.
double PositiveTime(const engine::SettingRow& row, double most) {
    const double value = engine::SettingNumber(row);
    // NaN fails both comparisons and so also falls back to the default.
    if (value > 0 && value <= most) return value;
    engine::Log::Warning(
        fmt::format("setting {} must be above 0 and at most {}; using {}", row.key, most, row.numberDefault));
    return row.numberDefault;
}

[[noreturn]] void TokenFileError(const std::string& path, const std::string& why) {
    throw ConsoleError(fmt::format("console: token file \"{}\" {}", path, why));
}

// The token is the file's first line. The file must be a regular file that
// only its owner may read or write; its content is never logged.
std::string ReadTokenFile(const std::string& path) {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, which the regular-file
    // check below then rejects. O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) TokenFileError(path, std::string("cannot be opened: ") + std::strerror(errno));
    // Closes the descriptor on every way out, including the throws below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the file read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) TokenFileError(path, std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) TokenFileError(path, "is not a regular file");
    // 077 covers every group and other permission bit: 0600 and 0400 pass, while 0640 leaves 040
    // and is refused.
    if ((st.st_mode & 077) != 0)
        TokenFileError(path, fmt::format("may be used by others (mode {:04o}); let only its owner read it "
                                         "(chmod 600)",
                                         st.st_mode & 07777));
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxTokenFileBytes)
        TokenFileError(path, fmt::format("is larger than {} bytes", kMaxTokenFileBytes));
    std::string text(kMaxTokenFileBytes, '\0');
    std::size_t got = 0;
    // A read may return less than asked, so it repeats until end of file or a full buffer. The
    // fixed buffer bounds the read even if the file grew after the size check.
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) TokenFileError(path, std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    // Cuts at CR or LF, so "abc\r\n" gives "abc". Spaces stay part of the token.
    const std::size_t eol = text.find_first_of("\r\n");
    if (eol != std::string::npos) text.resize(eol);
    // An empty token would mean a console without authentication, so a blank first line is an
    // error even if text follows.
    if (text.empty()) TokenFileError(path, "holds no token on its first line");
    return text;
}

}  // namespace

ConsoleLimits ConsoleLimits::FromSettings() {
    ConsoleLimits limits;
    // Buffers are 32-bit sized: keep every bound well inside that.
    constexpr std::int64_t kMostBytes = 1 << 30;
    limits.maxLineBytes =
        static_cast<std::size_t>(Positive(engine::SettingRowOf<"devtools.console.maxLineBytes">(), kMostBytes));
    limits.maxOutputBytes =
        static_cast<std::size_t>(Positive(engine::SettingRowOf<"devtools.console.maxOutputBytes">(), kMostBytes));
    limits.maxClients = static_cast<int>(Positive(engine::SettingRowOf<"devtools.console.maxClients">(), 1024));
    // One week, 604800 seconds.
    constexpr double kMostSeconds = 7 * 24 * 3600;
    limits.authSeconds = PositiveTime(engine::SettingRowOf<"devtools.console.authSeconds">(), kMostSeconds);
    limits.idleSeconds = PositiveTime(engine::SettingRowOf<"devtools.console.idleSeconds">(), kMostSeconds);
    limits.maxLinesPerFrame =
        static_cast<int>(Positive(engine::SettingRowOf<"devtools.console.maxLinesPerFrame">(), 1 << 20));
    limits.maxMillisPerFrame = PositiveTime(engine::SettingRowOf<"devtools.console.maxMillisPerFrame">(), 1000);
    return limits;
}

void CheckConsoleSettings() {
    // Runs even when the console is disabled, because Read calls it before looking at the enabled
    // setting.
    if (!engine::GetSetting<"devtools.console.token">().empty() &&
        !engine::GetSetting<"devtools.console.tokenFile">().empty())
        throw engine::SettingsError(fmt::format("settings {} and {} are both set; set only the file", kTokenKey,
                                                kTokenFileKey));
}

ConsoleSettings ConsoleSettings::Read() {
    CheckConsoleSettings();
    ConsoleSettings s;
    s.enabled = engine::GetSetting<"devtools.console.enabled">();
    // The token file is not opened here, so a missing or unreadable one does not matter while the
    // console is off. The limits keep their initial values.
    if (!s.enabled) return s;
    s.token = engine::GetSetting<"devtools.console.token">();
    // The check above ensures the token setting is empty when a file is named, so nothing is
    // overwritten. A file that fails throws; there is no fallback to running without a token.
    if (const std::string file = engine::GetSetting<"devtools.console.tokenFile">(); !file.empty())
        s.token = ReadTokenFile(file);
    s.limits = ConsoleLimits::FromSettings();
    return s;
}

}  // namespace ADebugger
