/*
 * Settles the log level, warns of unknown override keys and words the entry module's failure.
 * ApplyLogLevel may read a setting, so the settings file and overrides must be applied before it
 * is called.
 */
#include "app/RunSetup.h"

#include <set>

#include <fmt/format.h>

#include "boot/scripts/LuaBehaviour.h"
#include "engine/app/SettingTable.h"

namespace app {

void ApplyLogLevel(std::optional<engine::LogLevel> fromCommandLine) {
    std::optional<engine::LogLevel> level = fromCommandLine;
    if (!level) {
        const std::string text = engine::GetSetting<"log.level">();
        level = engine::ParseLogLevel(text);
        if (!level) {
            engine::Log::Warning(fmt::format(
                "setting log.level = '{}' is not error, warning, info or debug; using info", text));
            level = engine::LogLevel::Info;
        }
    }
    engine::Log::SetLevel(*level);
}

void WarnUnknownSettings(const std::vector<std::string>& overrides) {
    std::set<std::string> seen;
    for (const std::string& assignment : overrides) {
        const std::string key = assignment.substr(0, assignment.find('='));
        // A key set twice, as in a=1 and a=2, is looked up once.
        if (!seen.insert(key).second) continue;
        if (const auto warning = engine::UnknownSettingWarning(key)) engine::Log::Warning(*warning);
    }
}

std::string EntryFailureText(const LuaBehaviour& entry) {
    // The run loop asks for this text when the module or its table is missing, so without a load
    // error the missing table is the reason.
    const std::string why = entry.loadError.empty() ? "it gave no module table" : entry.loadError;
    return fmt::format("cannot run the entry module '{}': {}", entry.luaFileName, why);
}

}  // namespace app
