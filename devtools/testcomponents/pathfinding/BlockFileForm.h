#pragma once
// The two forms a block file comes in: the zip container the world tools
// write and the grid loader reads (one entry named like the file), and the
// raw block data inside it, which the path-finding demo's manager reads.
// RawBlockData takes either and gives the raw form.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace AStarPathfinding {

// A file in neither form; the message says what was expected.
class BlockFileFormError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The raw block data of a file's bytes: the entry of a zip container (the
// one named like the file, or the only one), or the bytes themselves when
// they are raw block data whose header is sane (a positive cell size, a
// finite walkable height, cells on both axes) and whose columns are all
// there. `fileName` is the file's name or path, for the entry and for
// messages.
std::vector<std::uint8_t> RawBlockData(std::span<const std::uint8_t> bytes, std::string_view fileName);

}  // namespace AStarPathfinding
