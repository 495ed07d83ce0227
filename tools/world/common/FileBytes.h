#pragma once
// Reads a whole tool file with a bound on its size, for the readers of the
// block file, the collider archive and the user guide. Failures raise
// BakeError naming the file.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace GridEditor {

// Files the tools read back are far below this; anything larger is refused
// before it is read.
constexpr std::uintmax_t kMaxToolFileBytes = 256u << 20;

std::vector<std::uint8_t> ReadToolFile(const std::filesystem::path& path);

}  // namespace GridEditor
