/*
 * Writes typed values to the end of a shared Octets and reads them back from position_, so one
 * stream can be filled and consumed at the same time. Values carry no type tags, and a reader must
 * therefore call the Unmarshal methods in the order the writer used. Numbers are big-endian, and
 * byte strings and text start with a variable-width size. Reads go through Need, which throws
 * MarshalException when too few valid bytes remain; a caller can return to a saved position with
 * Rollback and try again later.
 */
#include "net/octets/OctetsStream.h"

#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "engine/text/Utf.h"
#include "net/link/Errors.h"

namespace Aio {

namespace {

// Works by shifts, so the result doesn't depend on the machine's byte order: 0x1234 is stored as
// 12 34. LoadBig is its inverse.
template <typename T>
void StoreBig(std::uint8_t* out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * (sizeof(T) - 1 - i)));
}

template <typename T>
T LoadBig(const std::uint8_t* in) {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value = static_cast<T>(value << 8 | in[i]);
    return value;
}

}  // namespace

// The wire carries UTF-16 code units little-endian; the conversion itself is
// the engine's.
Bytes OctetsStream::Utf8ToUtf16Le(const std::string& utf8) {
    const std::u16string units = engine::Utf8ToUtf16(utf8);
    Bytes out;
    out.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        // Low byte first, the reverse of the number format: "A" becomes 41 00.
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return out;
}

std::string OctetsStream::Utf16LeToUtf8(const std::uint8_t* data, std::size_t size) {
    // Only whole units are decoded here. Five bytes give two units, and the odd last byte is
    // handled below.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    std::string out = engine::Utf16ToUtf8(units);
    // A dangling half unit cannot be text.
    if (size % 2 != 0) engine::AppendUtf8(out, engine::ReplacementCharacter);
    return out;
}

OctetsStream::OctetsStream() : data_(std::make_shared<Octets>()) {}

OctetsStream::OctetsStream(int size) : data_(std::make_shared<Octets>()) {
    // The buffer already has its default array, so this matters only for sizes above 128.
    data_->Reserve(size);
}

OctetsStream::OctetsStream(std::shared_ptr<Octets> o) {
    SetData(std::move(o));
}

OctetsStream OctetsStream::Wrap(std::shared_ptr<Octets> o) {
    return OctetsStream(std::move(o));
}

OctetsStream& OctetsStream::WrapOctets(std::shared_ptr<Octets> o) {
    // A null argument throws here, before the position is reset, so the stream keeps both its old
    // buffer and its place.
    SetData(std::move(o));
    position_ = 0;
    return *this;
}

// Shares the buffer with the caller and doesn't copy it. The read position isn't touched, unlike
// in WrapOctets; if it lies beyond the new buffer's Count, reads throw.
void OctetsStream::SetData(std::shared_ptr<Octets> o) {
    if (!o) throw ArgumentNullException("o");
    data_ = std::move(o);
}

void OctetsStream::ThrowBadPosition(int position) {
    throw ArgumentOutOfRangeException("Position", position);
}

OctetsStream& OctetsStream::Reset() {
    return ResetWithSize(Octets::DefaultSize);
}

OctetsStream& OctetsStream::ResetWithSize(int reserveSize) {
    data_->ResetWithSize(reserveSize);
    position_ = 0;
    return *this;
}

// A read made of several parts can fail after consuming its length, so retrying needs the position
// saved before the whole read.
OctetsStream& OctetsStream::Rollback(int mark) {
    SetPosition(mark);
    return *this;
}

OctetsStream& OctetsStream::MarshalBool(bool b) {
    return MarshalByte(b ? 1 : 0);
}

OctetsStream& OctetsStream::MarshalByte(std::uint8_t b) {
    data_->Append(b);
    return *this;
}

OctetsStream& OctetsStream::MarshalSbyte(std::int8_t b) {
    return MarshalByte(static_cast<std::uint8_t>(b));
}

OctetsStream& OctetsStream::MarshalUshort(std::uint16_t v) {
    std::uint8_t b[2];
    StoreBig(b, v);
    Put(b, 2);
    return *this;
}

OctetsStream& OctetsStream::MarshalShort(std::int16_t v) {
    return MarshalUshort(static_cast<std::uint16_t>(v));
}

OctetsStream& OctetsStream::MarshalUint(std::uint32_t v) {
    std::uint8_t b[4];
    StoreBig(b, v);
    Put(b, 4);
    return *this;
}

OctetsStream& OctetsStream::MarshalInt(std::int32_t v) {
    return MarshalUint(static_cast<std::uint32_t>(v));
}

OctetsStream& OctetsStream::MarshalUlong(std::uint64_t v) {
    std::uint8_t b[8];
    StoreBig(b, v);
    Put(b, 8);
    return *this;
}

OctetsStream& OctetsStream::MarshalLong(std::int64_t v) {
    return MarshalUlong(static_cast<std::uint64_t>(v));
}

OctetsStream& OctetsStream::MarshalFloat(float v) {
    // Sends the bit pattern, not a converted number, so negative zero and NaN bits are kept. 1.0f
    // goes out as 3F 80 00 00.
    return MarshalUint(std::bit_cast<std::uint32_t>(v));
}

OctetsStream& OctetsStream::MarshalDouble(double v) {
    return MarshalUlong(std::bit_cast<std::uint64_t>(v));
}

OctetsStream& OctetsStream::MarshalSize(int size) {
    // The leading bits of the first byte tell the reader the width: 0 for one byte, 10 for two,
    // 110 for four and 111 for five. 300 is 0x12C, is sent as 0x812C and takes the bytes 81 2C. A
    // negative size becomes a large unsigned value and takes the five-byte form.
    const auto v = static_cast<std::uint32_t>(size);
    if (v < 0x80) return MarshalByte(static_cast<std::uint8_t>(v));
    if (v < 0x4000) return MarshalUshort(static_cast<std::uint16_t>(v | 0x8000));
    // The limit keeps bit 29 clear; if it were set, the first byte would read as the five-byte
    // marker.
    if (v < 0x20000000) return MarshalUint(v | 0xC0000000u);
    std::uint8_t b[5] = {0xE0};
    StoreBig(b + 1, v);
    Put(b, 5);
    return *this;
}

OctetsStream& OctetsStream::MarshalBytes(const Bytes& bytes) {
    MarshalSize(static_cast<int>(bytes.size()));
    Put(bytes.data(), bytes.size());
    return *this;
}

OctetsStream& OctetsStream::MarshalOctets(const Octets& o) {
    // Take a copy first: o may be this stream's own buffer.
    const Bytes valid = o.GetBytes();
    return MarshalBytes(valid);
}

OctetsStream& OctetsStream::MarshalString(const std::string& utf8) {
    // The size written is in bytes, not characters, so "AB" gets the prefix 4.
    return MarshalBytes(Utf8ToUtf16Le(utf8));
}

void OctetsStream::Need(long long n) const {
    // Compares with Count, not capacity, so leftover bytes in the array are never read as data.
    // The sum is 64-bit because n may come from the wire and be close to the int limit.
    if (static_cast<long long>(position_) + n > data_->Count()) throw MarshalException();
}

bool OctetsStream::UnmarshalBool() {
    // Only 1 is true; other nonzero bytes read as false.
    return UnmarshalByte() == 1;
}

std::uint8_t OctetsStream::UnmarshalByte() {
    Need(1);
    return data_->Data()[position_++];
}

std::int8_t OctetsStream::UnmarshalSbyte() {
    return static_cast<std::int8_t>(UnmarshalByte());
}

std::uint16_t OctetsStream::UnmarshalUshort() {
    Need(2);
    const auto v = LoadBig<std::uint16_t>(data_->Data() + position_);
    position_ += 2;
    return v;
}

std::int16_t OctetsStream::UnmarshalShort() {
    return static_cast<std::int16_t>(UnmarshalUshort());
}

std::uint32_t OctetsStream::UnmarshalUint() {
    Need(4);
    const auto v = LoadBig<std::uint32_t>(data_->Data() + position_);
    position_ += 4;
    return v;
}

std::int32_t OctetsStream::UnmarshalInt() {
    return static_cast<std::int32_t>(UnmarshalUint());
}

std::uint64_t OctetsStream::UnmarshalUlong() {
    Need(8);
    const auto v = LoadBig<std::uint64_t>(data_->Data() + position_);
    position_ += 8;
    return v;
}

std::int64_t OctetsStream::UnmarshalLong() {
    return static_cast<std::int64_t>(UnmarshalUlong());
}

float OctetsStream::UnmarshalFloat() {
    return std::bit_cast<float>(UnmarshalUint());
}

double OctetsStream::UnmarshalDouble() {
    return std::bit_cast<double>(UnmarshalUlong());
}

int OctetsStream::UnmarshalSize() {
    Need(1);
    // Looks at the byte without consuming it, because in the two- and four-byte forms it is also
    // part of the value.
    const std::uint8_t b = data_->Data()[position_];
    switch (b & 0xE0) {
        case 0xE0:
            // The first byte is consumed before the value is checked for.
            ++position_;
            return UnmarshalInt();
        case 0xC0:
            // Clears the two marker bits; the third is already zero in this case.
            return static_cast<int>(UnmarshalUint() & 0x3FFFFFFF);
        // Bit 5 belongs to the value in the two-byte form, so both patterns lead here: A0 00 gives
        // 0x2000. For 81 2C the mask turns 0x812C back into 300.
        case 0xA0:
        case 0x80:
            return UnmarshalUshort() & 0x7FFF;
        default:
            ++position_;
            return b;
    }
}

int OctetsStream::UnmarshalLength() {
    const int size = UnmarshalSize();
    // A negative length never becomes valid with more bytes, so it must not
    // look like an incomplete frame.
    if (size < 0) throw ProtocolException(fmt::format("Negative length in a byte string: {}", size));
    return size;
}

Bytes OctetsStream::UnmarshalBytes() {
    const int size = UnmarshalLength();
    // Checked before the copy is allocated, so a length larger than the received data costs no
    // memory. By now the size prefix is consumed, even if this throws.
    Need(size);
    const std::uint8_t* p = data_->Data() + position_;
    Bytes out(p, p + size);
    position_ += size;
    return out;
}

Octets OctetsStream::UnmarshalOctets() {
    const int size = UnmarshalLength();
    // Must precede the constructor, which would otherwise answer an oversized length with an
    // argument error and not with MarshalException.
    Need(size);
    Octets out(size);
    out.Append(std::span(data_->Data() + position_, static_cast<std::size_t>(size)));
    position_ += size;
    return out;
}

std::string OctetsStream::UnmarshalString() {
    const int size = UnmarshalLength();
    Need(size);
    std::string text = Utf16LeToUtf8(data_->Data() + position_, size);
    position_ += size;
    return text;
}

// Reads raw bytes without a size prefix, so both sides must agree on the size. A negative size is
// the caller's mistake here and gives an argument error, not a ProtocolException.
Bytes OctetsStream::UnmarshalFixedSizeBytes(int size) {
    if (size < 0) throw ArgumentOutOfRangeException("size", size);
    Need(size);
    const std::uint8_t* p = data_->Data() + position_;
    Bytes out(p, p + size);
    position_ += size;
    return out;
}

}  // namespace Aio
