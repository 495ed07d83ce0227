#include "devtools/console/ConsoleSettings.h"

#include <cstdint>

#include "engine/app/Settings.h"
#include "engine/log/Log.h"

namespace ADebugger {

namespace {

std::int64_t Positive(const char* key, std::int64_t fallback, std::int64_t most) {
    const std::int64_t value = engine::Settings::GetInt(key, fallback);
    if (value >= 1 && value <= most) return value;
    engine::Log::Warning(std::string("setting ") + key + " must be from 1 to " + std::to_string(most) +
                         "; using " + std::to_string(fallback));
    return fallback;
}

}  // namespace

ConsoleLimits ConsoleLimits::FromSettings() {
    ConsoleLimits limits;
    // Buffers are 32-bit sized: keep every bound well inside that.
    constexpr std::int64_t kMostBytes = 1 << 30;
    limits.maxLineBytes = static_cast<std::size_t>(
        Positive(kMaxLineKey, static_cast<std::int64_t>(limits.maxLineBytes), kMostBytes));
    limits.maxOutputBytes = static_cast<std::size_t>(
        Positive(kMaxOutputKey, static_cast<std::int64_t>(limits.maxOutputBytes), kMostBytes));
    limits.maxClients = static_cast<int>(Positive(kMaxClientsKey, limits.maxClients, 1024));
    return limits;
}

ConsoleSettings ConsoleSettings::Read() {
    ConsoleSettings s;
    s.enabled = engine::Settings::GetBool(kEnabledKey, false);
    s.token = engine::Settings::GetString(kTokenKey, "");
    s.limits = ConsoleLimits::FromSettings();
    return s;
}

}  // namespace ADebugger
