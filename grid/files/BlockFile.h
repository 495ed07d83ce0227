#pragma once
// The block file entry: a static map's columns, little-endian, no padding.
//   u16 version, f32 StartX, f32 StartZ, f32 Step, f32 MaxHeightThatCanWalk,
//   u16 GridCountX, u16 GridCountZ, then GridCountX * GridCountZ columns
//   X-major (for x, for z): u8 n, then n slabs bottom-up of
//   u8 mask, u16 top, u16 thickness, u16 regionID (heights in hundredths).
// The reader here and the world tools' writer share these definitions.

#include <cstdint>
#include <vector>

#include "grid/files/ByteReader.h"

namespace Brisel::BlockFile {

constexpr std::uint16_t VERSION = 2;
constexpr std::size_t HEADER_SIZE = 22;
constexpr std::size_t SLAB_RECORD_SIZE = 7;
constexpr std::size_t MAX_SLABS_PER_COLUMN = 255;

struct Header {
    std::uint16_t version = VERSION;  // 2 from the world tools; not checked.
    float startX = 0;                 // Not used at run time.
    float startZ = 0;                 // Not used at run time.
    float step = 0;                   // Cell size.
    float maxHeightThatCanWalk = 0;   // Largest walkable step between neighbours.
    std::uint16_t gridCountX = 0;     // Cells along X.
    std::uint16_t gridCountZ = 0;     // Cells along Z.
};

struct SlabRecord {
    std::uint8_t mask = 0;        // Flag bits and terrain type.
    std::uint16_t top = 0;        // Top in hundredths.
    std::uint16_t thickness = 0;  // Top minus bottom in hundredths.
    std::uint16_t regionID = 0;   // Walkable region.
};

// Reads the header and checks it before anything is sized from it: a cell
// size that is not a positive finite number, a walk height that is negative
// or not finite, or more columns than the remaining bytes can hold (each
// takes at least its count byte) raise GridLoadError naming the file.
Header ReadHeader(ByteReader& br);
SlabRecord ReadSlab(ByteReader& br);

// One unsigned 16-bit height in hundredths, as a height.
float ReadUShortFromFloat(ByteReader& br);

// ---- Writing ---------------------------------------------------------------

// A slab as the bakers see it, heights in world units.
struct Slab {
    std::uint8_t mask = 0;       // Flag bits and terrain type (GridCube masks).
    float top = 0;               // Top height.
    float bottom = 0;            // Bottom height.
    std::uint16_t regionID = 0;  // Walkable region.
};

struct Map {
    Header header;                           // Counts, step, walk height (version and start as written).
    std::vector<std::vector<Slab>> columns;  // gridCountX * gridCountZ columns, index x * gridCountZ + z.

    // An empty map of the given size.
    static Map Make(std::uint16_t countX, std::uint16_t countZ, float step, float maxHeightThatCanWalk);
    std::vector<Slab>& Column(int x, int z) {
        return columns[static_cast<std::size_t>(x) * header.gridCountZ + z];
    }
};

// A height v as the integer part of (v + 0.005) * 100. Heights outside
// 0 to 655.35 (or not finite) cannot be stored: std::invalid_argument.
std::uint16_t EncodeHeight(float v);

// The entry bytes. The thickness stored is rounded top minus rounded bottom.
// Refuses (std::invalid_argument) a column of more than 255 slabs, a slab
// whose bottom lies above its top, or a column list of the wrong length.
std::vector<std::uint8_t> Write(const Map& map);

}  // namespace Brisel::BlockFile
