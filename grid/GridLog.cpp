/*
 * Formats the grid's lines for the engine log and keeps the pool switch in a file-local flag,
 * reached only through its getter and setter.
 */
#include "grid/GridLog.h"

#include <fmt/format.h>

#include "engine/log/Log.h"

namespace Brisel::GridLog {

namespace {
bool isPool = false;
}

void LogInfo(std::string_view facility, std::string_view content) {
    engine::Log::Info(fmt::format("[{}]: {}", facility, content));
}

void LogError(std::string_view content) {
    engine::Log::Error(fmt::format("[err]: {}", content));
}

bool IsPool() {
    return isPool;
}
void SetIsPool(bool on) {
    isPool = on;
}

}  // namespace Brisel::GridLog
