#pragma once
// One collider archive entry: a dynamic shape, little-endian, no padding.
//   i16 OriginOffsetIndexX, i16 OriginOffsetIndexZ, f32 OriginOffsetY,
//   f32 Step, u16 CountX, u16 CountZ, then CountX * CountZ columns X-major:
//   u8 n, then n slabs bottom-up of i16 top, i16 bottom (hundredths).
// Shared by the reader and the world tools' writer.

#include <cstdint>
#include <vector>

#include "grid/files/ByteReader.h"

namespace Brisel::ColliderFile {

constexpr std::size_t HEADER_SIZE = 16;
constexpr std::size_t SLAB_RECORD_SIZE = 4;

struct Header {
    std::int16_t originOffsetIndexX = 0;  // Minus the local cell index where the grid starts along X.
    std::int16_t originOffsetIndexZ = 0;  // The same along Z.
    float originOffsetY = 0;              // The object's local height when baked.
    float step = 0;                       // Cell size.
    std::uint16_t countX = 0;             // Cells along X.
    std::uint16_t countZ = 0;             // Cells along Z.
};

// Reads and checks the header: the cell size must be a positive finite
// number, the baked height finite, and the columns must fit in the bytes
// left; otherwise GridLoadError naming the entry.
Header ReadHeader(ByteReader& br);

// One signed 16-bit height in hundredths, as a height.
float ReadShortFromFloat(ByteReader& br);

// ---- Writing ---------------------------------------------------------------

struct Slab {
    float top = 0;     // Top in the shape's frame.
    float bottom = 0;  // Bottom in the shape's frame.
};

struct Shape {
    Header header;                           // Origin, step and counts.
    std::vector<std::vector<Slab>> columns;  // countX * countZ columns, index x * countZ + z.

    static Shape Make(std::uint16_t countX, std::uint16_t countZ, float step, std::int16_t originOffsetIndexX,
                      std::int16_t originOffsetIndexZ, float originOffsetY);
    std::vector<Slab>& Column(int x, int z) {
        return columns[static_cast<std::size_t>(x) * header.countZ + z];
    }
};

// A height v as (v + 0.005) * 100 truncated toward zero; std::invalid_argument
// when it does not fit a signed 16-bit value or is not finite.
std::int16_t EncodeHeight(float v);

// The entry bytes; refuses columns of more than 255 slabs.
std::vector<std::uint8_t> Write(const Shape& shape);

// A slab whose heights are already stored values (hundredths). Writers that
// keep heights stored write them as they are: decoding and encoding again
// would move a negative height by one hundredth.
struct StoredSlab {
    std::int16_t top = 0;     // Top in hundredths.
    std::int16_t bottom = 0;  // Bottom in hundredths.
};

// The entry bytes from stored heights; the same checks as Write.
std::vector<std::uint8_t> WriteStored(const Header& header,
                                      const std::vector<std::vector<StoredSlab>>& columns);

}  // namespace Brisel::ColliderFile
