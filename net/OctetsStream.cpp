/*
 * Writes and reads binary values in an Octets buffer held by shared ownership. Marshal methods
 * append at the end, while Unmarshal methods read at position_ and advance it, so the two do not
 * disturb each other. Numbers are big-endian, byte strings carry a compact length first, and text
 * travels as UTF-16 little-endian. Need guards the reads and throws MarshalException when bytes
 * run short; a caller that wants to retry remembers the position and passes it to Rollback.
 */
#include "net/OctetsStream.h"

#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "net/Errors.h"

namespace Aio {

namespace {

// Writes the highest byte first, so the 16-bit value 0x1234 becomes 12 34. T must be unsigned for
// the shifts to be plain bit moves.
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

constexpr char32_t Replacement = 0xFFFD;

// Low byte first, the opposite of the numbers in this stream. The unit must fit in 16 bits.
void PutUnit(Bytes& out, char32_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

// Picks the length by range: U+20AC takes three bytes, E2 82 AC. Surrogates are not checked here,
// so the caller must replace them first.
void PutUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

Bytes OctetsStream::Utf8ToUtf16Le(const std::string& utf8) {
    Bytes out;
    // Two bytes per input byte is the worst case, reached by ASCII; a four-byte sequence gives
    // four bytes.
    out.reserve(utf8.size() * 2);
    const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = s[i];
        if (b < 0x80) {
            PutUnit(out, b);
            ++i;
            continue;
        }
        // Length and smallest value of the sequence this lead byte opens.
        std::size_t len = 0;
        char32_t cp = 0, min = 0;
        // Lead bytes C0, C1 and F5 to FF, and stray continuation bytes, match no branch and leave
        // len at 0.
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2, cp = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3, cp = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4, cp = b & 0x07, min = 0x10000;
        }
        std::size_t k = 1;
        if (len != 0) {
            // Stops at the first byte that is not a continuation or at the end of input, so k is
            // the number of bytes that belong together.
            for (; k < len && i + k < n && (s[i + k] & 0xC0) == 0x80; ++k)
                cp = cp << 6 | (s[i + k] & 0x3F);
        }
        // The minimum refuses overlong forms: E0 80 80 decodes to 0, below 0x800. Bad input
        // becomes U+FFFD instead of raising an error.
        if (len == 0 || k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            PutUnit(out, Replacement);
            // Skips just the bytes examined. In E2 82 41, k is 2, so one replacement is written
            // and 41 is still read as "A".
            i += (len == 0 || k == 1) ? 1 : k;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and
            // DE00.
            PutUnit(out, 0xD800 + (cp >> 10));
            PutUnit(out, 0xDC00 + (cp & 0x3FF));
        } else {
            PutUnit(out, cp);
        }
        i += len;
    }
    return out;
}

std::string OctetsStream::Utf16LeToUtf8(const std::uint8_t* data, std::size_t size) {
    std::string out;
    out.reserve(size);
    const std::size_t units = size / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = data[2 * i] | data[2 * i + 1] << 8;
        // A high surrogate is joined with the next unit only if that is a low one; otherwise it is
        // replaced and the next unit is read by itself.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char32_t low = data[2 * i + 2] | data[2 * i + 3] << 8;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                PutUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        PutUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? Replacement : u);
    }
    // An odd last byte cannot form a unit and becomes one replacement character.
    if (size % 2 != 0) PutUtf8(out, Replacement);
    return out;
}

OctetsStream::OctetsStream() : data_(std::make_shared<Octets>()) {}

OctetsStream::OctetsStream(int size) : data_(std::make_shared<Octets>()) {
    data_->Reserve(size);
}

// The buffer is shared, not copied, so later writes show up for its other holders.
OctetsStream::OctetsStream(std::shared_ptr<Octets> o) {
    SetData(std::move(o));
}

OctetsStream OctetsStream::Wrap(std::shared_ptr<Octets> o) {
    return OctetsStream(std::move(o));
}

OctetsStream& OctetsStream::WrapOctets(std::shared_ptr<Octets> o) {
    SetData(std::move(o));
    position_ = 0;
    return *this;
}

void OctetsStream::SetData(std::shared_ptr<Octets> o) {
    // Refusing null here lets the other methods use data_ unchecked. A failed call leaves the old
    // buffer in place.
    if (!o) throw ArgumentNullException("o");
    data_ = std::move(o);
}

void OctetsStream::SetPosition(int position) {
    // A position beyond the end is accepted; the next read then fails in Need.
    if (position < 0) throw ArgumentOutOfRangeException("Position", position);
    position_ = position;
}

OctetsStream& OctetsStream::Reset() {
    return ResetWithSize(Octets::DefaultSize);
}

OctetsStream& OctetsStream::ResetWithSize(int reserveSize) {
    // This resets the shared buffer itself, so other holders of it are affected too.
    data_->ResetWithSize(reserveSize);
    position_ = 0;
    return *this;
}

// Moves the read position alone; bytes already appended stay.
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
    // Sends the raw bits, so 1.0f becomes 3F 80 00 00.
    return MarshalUint(std::bit_cast<std::uint32_t>(v));
}

OctetsStream& OctetsStream::MarshalDouble(double v) {
    return MarshalUlong(std::bit_cast<std::uint64_t>(v));
}

// The top bits of the first byte tell the width: 5 is 05, 300 is 81 2C, and 0x4000 is C0 00 40 00.
// A negative size turns into a large unsigned value and takes the five-byte form.
OctetsStream& OctetsStream::MarshalSize(int size) {
    const auto v = static_cast<std::uint32_t>(size);
    if (v < 0x80) return MarshalByte(static_cast<std::uint8_t>(v));
    if (v < 0x4000) return MarshalUshort(static_cast<std::uint16_t>(v | 0x8000));
    // Below 0x20000000 bit 29 is clear, so the first byte stays within C0 to DF and cannot be
    // mistaken for the E0 mark.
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
    // The length counts UTF-16 bytes, not characters: "AB" is written as 04 41 00 42 00.
    return MarshalBytes(Utf8ToUtf16Le(utf8));
}

void OctetsStream::Need(long long n) const {
    // The sum is taken in long long, so a large length cannot overflow it.
    if (static_cast<long long>(position_) + n > data_->Count()) throw MarshalException();
}

bool OctetsStream::UnmarshalBool() {
    // Only 1 is true; any other byte reads as false.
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
    // The first byte is looked at without being consumed, because in the two- and four-byte forms
    // it also holds part of the value.
    const std::uint8_t b = data_->Data()[position_];
    switch (b & 0xE0) {
        case 0xE0:
            // The first byte is consumed before the value is checked for.
            ++position_;
            return UnmarshalInt();
        case 0xC0:
            return static_cast<int>(UnmarshalUint() & 0x3FFFFFFF);
        case 0xA0:
        case 0x80:
            // Both cases start with bits 10; 81 2C reads as 0x812C and masks to 300.
            return UnmarshalUshort() & 0x7FFF;
        default:
            ++position_;
            return b;
    }
}

int OctetsStream::UnmarshalLength() {
    // The five-byte form can carry a negative number. That raises ProtocolException, while a
    // shortage of bytes raises MarshalException.
    const int size = UnmarshalSize();
    // A negative length never becomes valid with more bytes, so it must not
    // look like an incomplete frame.
    if (size < 0) throw ProtocolException(fmt::format("Negative length in a byte string: {}", size));
    return size;
}

Bytes OctetsStream::UnmarshalBytes() {
    const int size = UnmarshalLength();
    // Checked before the copy, so a huge length allocates nothing. The length is already consumed
    // if this throws, so a retry must roll back to before it.
    Need(size);
    const std::uint8_t* p = data_->Data() + position_;
    Bytes out(p, p + size);
    position_ += size;
    return out;
}

Octets OctetsStream::UnmarshalOctets() {
    const int size = UnmarshalLength();
    Need(size);
    Octets out(size);
    out.Append(std::span(data_->Data() + position_, static_cast<std::size_t>(size)));
    position_ += size;
    return out;
}

std::string OctetsStream::UnmarshalString() {
    const int size = UnmarshalLength();
    Need(size);
    // An odd size is accepted, and the converter turns the last byte into a replacement character.
    std::string text = Utf16LeToUtf8(data_->Data() + position_, size);
    position_ += size;
    return text;
}

Bytes OctetsStream::UnmarshalFixedSizeBytes(int size) {
    // There is no length prefix here. Need would let a negative size pass, so the sign is checked
    // first.
    if (size < 0) throw ArgumentOutOfRangeException("size", size);
    Need(size);
    const std::uint8_t* p = data_->Data() + position_;
    Bytes out(p, p + size);
    position_ += size;
    return out;
}

}  // namespace Aio
