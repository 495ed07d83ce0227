#pragma once
// Pieces of the brisel executable's start and end that do not depend on how
// the command line is parsed: the log's level and file, the warning for
// settings no reader knows, and what a failed entry module is told as.

#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.h"

class LuaBehaviour;

namespace app {

// The log level from the setting log.level (a bad value is a warning and
// leaves info), unless the command line chose one (-q, -v).
void ApplyLogLevel(std::optional<engine::LogLevel> fromCommandLine);

// One warning for each distinct KEY of the KEY=VALUE overrides that no
// reader knows, with the nearest known key when one is close.
void WarnUnknownSettings(const std::vector<std::string>& overrides);

// Why the entry module cannot run, for the last line of the run.
std::string EntryFailureText(const LuaBehaviour& entry);

}  // namespace app
