/*
 * Turns little-endian bytes into numbers and back one byte at a time, so the host's byte order
 * does not matter. The multi-byte reads check the whole width through Need first and move pos_
 * last, so a failed read leaves the position unchanged.
 */
#include "grid/files/ByteReader.h"

#include <fmt/format.h>
#include <bit>

namespace Brisel {

void ByteReader::Need(std::size_t n) const {
    // Comparing n with what is left, instead of pos_ + n with the size, cannot wrap around for a
    // huge n.
    if (Remaining() < n)
        throw GridLoadError(
            fmt::format("{}: unexpected end of data at offset {} (needs {} more bytes, {} left)", name_, pos_,
                        n, Remaining()));
}

std::uint8_t ByteReader::ReadByte() {
    Need(1);
    return data_[pos_++];
}

std::uint16_t ByteReader::ReadUInt16() {
    Need(2);
    // The low byte comes first: bytes 0x34, 0x12 give 0x1234.
    const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::int16_t ByteReader::ReadInt16() {
    return static_cast<std::int16_t>(ReadUInt16());
}

float ByteReader::ReadSingle() {
    Need(4);
    const std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) |
                            (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
                            (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) |
                            (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return std::bit_cast<float>(v);
}

void ByteWriter::WriteUInt16(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::WriteSingle(float v) {
    const std::uint32_t u = std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
}

}  // namespace Brisel
