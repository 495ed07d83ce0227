#pragma once
// The grid's one way to log. It writes the game logger's line formats to
// the engine log and keeps the one switch the grid reads (object-pool
// logging), so that callers change nothing when the game logger takes over.

#include <string_view>

namespace Brisel::GridLog {

// "[facility]: content" at information level.
void LogInfo(std::string_view facility, std::string_view content);
// "[err]: content" at error level.
void LogError(std::string_view content);

// Object-pool creation logging (off unless switched on).
bool IsPool();
void SetIsPool(bool on);

}  // namespace Brisel::GridLog
