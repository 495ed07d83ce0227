/*
 * Reads collider entry headers and writes whole entries, with slab heights kept as signed
 * hundredths. Write encodes each height and hands the result to WriteStored, which alone lays out
 * the bytes. WriteStored must keep the field order and widths that ReadHeader expects, because the
 * entry carries no tags or version to tell them apart.
 */
#include "grid/files/ColliderFile.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace Brisel::ColliderFile {

Header ReadHeader(ByteReader& br) {
    Header h;
    h.originOffsetIndexX = br.ReadInt16();
    h.originOffsetIndexZ = br.ReadInt16();
    h.originOffsetY = br.ReadSingle();
    h.step = br.ReadSingle();
    h.countX = br.ReadUInt16();
    h.countZ = br.ReadUInt16();
    if (!std::isfinite(h.step) || h.step <= 0)
        throw GridLoadError(fmt::format("{}: cell size {} is not a positive number", br.name(), h.step));
    if (!std::isfinite(h.originOffsetY))
        throw GridLoadError(fmt::format("{}: baked height {} is not a number", br.name(), h.originOffsetY));
    // Widened before multiplying, since 65535 x 65535 overflows an int. Each column takes at least
    // its count byte, so this bounds what callers reserve from the counts.
    const std::size_t columns = static_cast<std::size_t>(h.countX) * h.countZ;
    if (columns > br.Remaining())
        throw GridLoadError(fmt::format("{}: {} x {} columns cannot fit in the {} bytes left", br.name(),
                                        h.countX, h.countZ, br.Remaining()));
    return h;
}

float ReadShortFromFloat(ByteReader& br) {
    return static_cast<float>(br.ReadInt16()) / 100.0f;
}

Shape Shape::Make(std::uint16_t countX, std::uint16_t countZ, float step, std::int16_t ox, std::int16_t oz,
                  float originOffsetY) {
    Shape s;
    s.header.originOffsetIndexX = ox;
    s.header.originOffsetIndexZ = oz;
    s.header.originOffsetY = originOffsetY;
    s.header.step = step;
    s.header.countX = countX;
    s.header.countZ = countZ;
    s.columns.resize(static_cast<std::size_t>(countX) * countZ);
    return s;
}

std::int16_t EncodeHeight(float v) {
    // 1.25 becomes 125.5 and is stored as 125, while -1.25 becomes -124.5 and is stored as -124.
    const double scaled = std::trunc((static_cast<double>(v) + 0.005) * 100.0);
    // NaN passes both range comparisons, so only the isfinite test stops it before the cast.
    if (!std::isfinite(v) || scaled < -32768 || scaled > 32767)
        throw std::invalid_argument(fmt::format("height {} cannot be stored in a collider archive", v));
    return static_cast<std::int16_t>(scaled);
}

std::vector<std::uint8_t> Write(const Shape& shape) {
    std::vector<std::vector<StoredSlab>> stored;
    stored.reserve(shape.columns.size());
    for (const auto& column : shape.columns) {
        auto& out = stored.emplace_back();
        out.reserve(column.size());
        for (const Slab& s : column)
            out.push_back({EncodeHeight(s.top), EncodeHeight(s.bottom)});
    }
    return WriteStored(shape.header, stored);
}

std::vector<std::uint8_t> WriteStored(const Header& h, const std::vector<std::vector<StoredSlab>>& columns) {
    // A reader takes the number of columns from the header alone, so a list of another length
    // would make it misread the entry.
    if (columns.size() != static_cast<std::size_t>(h.countX) * h.countZ)
        throw std::invalid_argument("collider shape: column list does not match the grid counts");
    ByteWriter w;
    w.WriteInt16(h.originOffsetIndexX);
    w.WriteInt16(h.originOffsetIndexZ);
    w.WriteSingle(h.originOffsetY);
    w.WriteSingle(h.step);
    w.WriteUInt16(h.countX);
    w.WriteUInt16(h.countZ);
    for (const auto& column : columns) {
        // The count is stored in one byte; 256 would wrap to 0 and the slabs would be read as
        // columns.
        if (column.size() > 255)
            throw std::invalid_argument(
                fmt::format("collider shape: a column of {} slabs is too tall", column.size()));
        w.WriteByte(static_cast<std::uint8_t>(column.size()));
        for (const StoredSlab& s : column) {
            w.WriteInt16(s.top);
            w.WriteInt16(s.bottom);
        }
    }
    return std::move(w.bytes);
}

}  // namespace Brisel::ColliderFile
