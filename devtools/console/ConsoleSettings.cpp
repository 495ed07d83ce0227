#include "devtools/console/ConsoleSettings.h"

#include <cstdint>

#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"

namespace ADebugger {

namespace {

std::int64_t Positive(const engine::SettingRow& row, std::int64_t most) {
    const std::int64_t value = engine::SettingInt(row);
    if (value >= 1 && value <= most) return value;
    engine::Log::Warning("setting " + std::string(row.key) + " must be from 1 to " + std::to_string(most) +
                         "; using " + std::to_string(row.intDefault));
    return row.intDefault;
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
    return limits;
}

ConsoleSettings ConsoleSettings::Read() {
    ConsoleSettings s;
    s.enabled = engine::GetSetting<"devtools.console.enabled">();
    s.token = engine::GetSetting<"devtools.console.token">();
    s.limits = ConsoleLimits::FromSettings();
    return s;
}

}  // namespace ADebugger
