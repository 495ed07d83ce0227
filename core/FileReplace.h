#pragma once
// The one place where core replaces a file's contents. Every helper that
// overwrites a file goes through here, so the way it is done (a temporary
// file in the same folder, then a rename over the target) can change in one
// line.

#include <filesystem>
#include <string_view>

namespace Utils::detail {

// Writes `bytes` as the new contents of `path`. On failure the old file is
// left as it was and std::filesystem::filesystem_error is thrown.
void ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace Utils::detail
