#pragma once
// Little-endian reading and writing of the grid's file formats. Reading
// past the end raises GridLoadError naming the file, never reads past it.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Brisel {

// A block file or collider archive that cannot be read. The message names the file.
class GridLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteReader {
public:
    ByteReader(std::span<const std::uint8_t> data, std::string name) : data_(data), name_(std::move(name)) {}

    std::uint8_t ReadByte();
    std::uint16_t ReadUInt16();
    std::int16_t ReadInt16();
    float ReadSingle();

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return data_.size() - pos_; }
    const std::string& name() const { return name_; }

private:
    void Need(std::size_t n) const;

    std::span<const std::uint8_t> data_;  // The bytes read (not owned).
    std::string name_;                    // File name for error messages.
    std::size_t pos_ = 0;                 // Next byte.
};

class ByteWriter {
public:
    void WriteByte(std::uint8_t v) { bytes.push_back(v); }
    void WriteUInt16(std::uint16_t v);
    void WriteInt16(std::int16_t v) { WriteUInt16(static_cast<std::uint16_t>(v)); }
    void WriteSingle(float v);

    std::vector<std::uint8_t> bytes;  // Everything written so far.
};

}  // namespace Brisel
