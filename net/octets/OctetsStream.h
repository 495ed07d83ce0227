#pragma once
// Marshalling cursor over a shared byte buffer: big-endian scalars, IEEE 754
// floating point, compact sizes (1, 2, 4 or 5 bytes), length-prefixed byte
// strings and UTF-16LE text. Writes append to the buffer and ignore Position;
// reads check against the buffer's Count and never change the buffer.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "net/octets/Octets.h"

namespace Aio {

// A read needed bytes beyond the end of the data. The link relies on this
// kind alone meaning "incomplete, try again when more bytes arrive".
class MarshalException : public std::runtime_error {
public:
    MarshalException() : std::runtime_error("Exception of type 'Aio.MarshalException' was thrown.") {}
};

// One received frame.
struct ProtocolStruct {
    int Type = 0;  // Protocol type.
    Bytes Data;    // Payload.
};

// The reference-record twin of ProtocolStruct; kept for the script surface.
class Protocol {
public:
    Protocol(int type, Bytes data) : Type(type), Data(std::move(data)) {}
    int Type;    // Protocol type.
    Bytes Data;  // Payload.
};

class OctetsStream {
public:
    OctetsStream();
    explicit OctetsStream(int size);
    explicit OctetsStream(std::shared_ptr<Octets> o);

    static OctetsStream Wrap(std::shared_ptr<Octets> o);
    OctetsStream& WrapOctets(std::shared_ptr<Octets> o);

    const std::shared_ptr<Octets>& Data() const { return data_; }
    void SetData(std::shared_ptr<Octets> o);
    int Position() const { return position_; }
    void SetPosition(int position) {
        if (position < 0) [[unlikely]]
            ThrowBadPosition(position);
        position_ = position;
    }
    int Remaining() const { return data_->Count() - position_; }
    bool Eos() const { return position_ == data_->Count(); }

    OctetsStream& Reset();
    OctetsStream& ResetWithSize(int reserveSize);
    int Begin() const { return position_; }
    OctetsStream& Rollback(int mark);

    OctetsStream& MarshalBool(bool b);
    OctetsStream& MarshalByte(std::uint8_t b);
    OctetsStream& MarshalSbyte(std::int8_t b);
    OctetsStream& MarshalUshort(std::uint16_t v);
    OctetsStream& MarshalShort(std::int16_t v);
    OctetsStream& MarshalUint(std::uint32_t v);
    OctetsStream& MarshalInt(std::int32_t v);
    OctetsStream& MarshalUlong(std::uint64_t v);
    OctetsStream& MarshalLong(std::int64_t v);
    OctetsStream& MarshalFloat(float v);
    OctetsStream& MarshalDouble(double v);
    OctetsStream& MarshalSize(int size);
    OctetsStream& MarshalBytes(const Bytes& bytes);
    OctetsStream& MarshalOctets(const Octets& o);
    OctetsStream& MarshalString(const std::string& utf8);  // written as UTF-16LE

    bool UnmarshalBool();
    std::uint8_t UnmarshalByte();
    std::int8_t UnmarshalSbyte();
    std::uint16_t UnmarshalUshort();
    std::int16_t UnmarshalShort();
    std::uint32_t UnmarshalUint();
    std::int32_t UnmarshalInt();
    std::uint64_t UnmarshalUlong();
    std::int64_t UnmarshalLong();
    float UnmarshalFloat();
    double UnmarshalDouble();
    int UnmarshalSize();
    Bytes UnmarshalBytes();
    Octets UnmarshalOctets();
    std::string UnmarshalString();  // UTF-16LE read back as UTF-8
    Bytes UnmarshalFixedSizeBytes(int size);

    // Text conversions of the wire form, shared with callers that build
    // UTF-16LE payloads themselves. Invalid input becomes U+FFFD.
    static Bytes Utf8ToUtf16Le(const std::string& utf8);
    static std::string Utf16LeToUtf8(const std::uint8_t* data, std::size_t size);

private:
    [[noreturn]] static void ThrowBadPosition(int position);
    void Need(long long n) const;  // throws MarshalException when n bytes are not there
    int UnmarshalLength();         // a compact size that must be a length
    void Put(const std::uint8_t* bytes, std::size_t n) { data_->Append(std::span(bytes, n)); }

    std::shared_ptr<Octets> data_;  // The bytes; shared with whoever wrapped them.
    int position_ = 0;              // Read position from 0.
};

}  // namespace Aio
