/*
 * Converts between block file bytes and grid data: a checked header, raw slab records, and a
 * writer for whole maps. Heights are stored as unsigned 16-bit hundredths, and a slab as its top
 * and thickness. The reading functions advance one shared reader, so the header must be read
 * before any slab.
 */
#include "grid/files/BlockFile.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace Brisel::BlockFile {

// The read order is the file layout and has to match the one in Write.
Header ReadHeader(ByteReader& br) {
    Header h;
    h.version = br.ReadUInt16();
    h.startX = br.ReadSingle();
    h.startZ = br.ReadSingle();
    h.step = br.ReadSingle();
    h.maxHeightThatCanWalk = br.ReadSingle();
    h.gridCountX = br.ReadUInt16();
    h.gridCountZ = br.ReadUInt16();
    // NaN would pass a plain comparison with 0, hence the separate finiteness test.
    if (!std::isfinite(h.step) || h.step <= 0)
        throw GridLoadError(fmt::format("{}: cell size {} is not a positive number", br.name(), h.step));
    if (!std::isfinite(h.maxHeightThatCanWalk) || h.maxHeightThatCanWalk < 0)
        throw GridLoadError(fmt::format("{}: walk height {} is not a non-negative number", br.name(),
                                        h.maxHeightThatCanWalk));
    // Each column takes at least its one-byte slab count, so 1000 x 1000 columns need a million
    // bytes. Impossible counts are refused before anyone sizes a map by them.
    const std::size_t columns = static_cast<std::size_t>(h.gridCountX) * h.gridCountZ;
    if (columns > br.Remaining())
        throw GridLoadError(fmt::format("{}: {} x {} columns cannot fit in the {} bytes left", br.name(),
                                        h.gridCountX, h.gridCountZ, br.Remaining()));
    return h;
}

SlabRecord ReadSlab(ByteReader& br) {
    SlabRecord r;
    r.mask = br.ReadByte();
    r.top = br.ReadUInt16();
    r.thickness = br.ReadUInt16();
    r.regionID = br.ReadUInt16();
    return r;
}

float ReadUShortFromFloat(ByteReader& br) {
    return static_cast<float>(br.ReadUInt16()) / 100.0f;
}

Map Map::Make(std::uint16_t countX, std::uint16_t countZ, float step, float maxHeightThatCanWalk) {
    Map m;
    m.header.step = step;
    m.header.maxHeightThatCanWalk = maxHeightThatCanWalk;
    m.header.gridCountX = countX;
    m.header.gridCountZ = countZ;
    m.columns.resize(static_cast<std::size_t>(countX) * countZ);
    return m;
}

std::uint16_t EncodeHeight(float v) {
    // Rounds to the nearest hundredth: 1.236 becomes 124.1 and is cut to 124, while 1.234 gives
    // 123. The range test precedes the cast because converting an out-of-range double is
    // undefined.
    const double scaled = std::trunc((static_cast<double>(v) + 0.005) * 100.0);
    if (!std::isfinite(v) || scaled < 0 || scaled > 65535)
        throw std::invalid_argument(fmt::format("height {} cannot be stored in a block file", v));
    return static_cast<std::uint16_t>(scaled);
}

std::vector<std::uint8_t> Write(const Map& map) {
    const Header& h = map.header;
    if (map.columns.size() != static_cast<std::size_t>(h.gridCountX) * h.gridCountZ)
        throw std::invalid_argument("block map: column list does not match the grid counts");
    ByteWriter w;
    w.WriteUInt16(h.version);
    w.WriteSingle(h.startX);
    w.WriteSingle(h.startZ);
    w.WriteSingle(h.step);
    w.WriteSingle(h.maxHeightThatCanWalk);
    w.WriteUInt16(h.gridCountX);
    w.WriteUInt16(h.gridCountZ);
    for (const auto& column : map.columns) {
        // The count has to fit the single byte written below.
        if (column.size() > MAX_SLABS_PER_COLUMN)
            throw std::invalid_argument(
                fmt::format("block map: a column of {} slabs is too tall", column.size()));
        w.WriteByte(static_cast<std::uint8_t>(column.size()));
        for (const Slab& s : column) {
            // The order is compared after rounding, so a bottom of 1.002 under a top of 1.001
            // passes as thickness 0. Subtracting the encoded values cannot wrap and lets a reader
            // recover exactly the encoded bottom.
            const std::uint16_t top = EncodeHeight(s.top), bottom = EncodeHeight(s.bottom);
            if (bottom > top)
                throw std::invalid_argument(
                    fmt::format("block map: slab bottom {} above its top {}", s.bottom, s.top));
            w.WriteByte(s.mask);
            w.WriteUInt16(top);
            w.WriteUInt16(static_cast<std::uint16_t>(top - bottom));
            w.WriteUInt16(s.regionID);
        }
    }
    // A member is not moved implicitly on return, so without std::move the whole buffer would be
    // copied.
    return std::move(w.bytes);
}

}  // namespace Brisel::BlockFile
