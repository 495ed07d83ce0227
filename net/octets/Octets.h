#pragma once
// Growable byte buffer under all network traffic: an array whose length is the
// capacity plus a count of valid bytes from index 0. Capacities follow the
// rule 128 * 2^k; only EraseAndCompact shrinks. Every check happens before any
// change, so a failed operation leaves the buffer as it was.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Aio {

using Bytes = std::vector<std::uint8_t>;

class Octets {
public:
    static constexpr int DefaultSize = 128;
    // Largest capacity the doubling rule reaches in 32-bit sizes (1 GiB).
    static constexpr int MaxCapacity = 1 << 30;

    Octets();
    explicit Octets(int size);
    Octets(Bytes&& bytes, int length);  // adopts the array, Count = length
    Octets(const Octets& rhs);          // copy of rhs's valid bytes
    explicit Octets(const Bytes& rhs);  // copy of the whole array
    Octets(const Bytes& rhs, int pos, int size);
    Octets(const Octets& rhs, int pos, int size);
    Octets(Octets&& rhs) noexcept;  // leaves rhs empty, without an array
    Octets& operator=(const Octets& rhs);
    Octets& operator=(Octets&& rhs) noexcept;

    static Octets Wrap(Bytes&& bytes);
    static Octets Wrap(Bytes&& bytes, int length);
    Octets& WrapBytes(Bytes&& bytes, int length);

    const Bytes& ByteArray() const { return bytes_; }
    // Replaces the storage; the new array must still hold Count bytes.
    void SetByteArray(Bytes&& bytes);
    // Gives the storage away and leaves an empty buffer without an array.
    Bytes TakeByteArray();

    int Count() const { return count_; }
    // Inline: the link sets the count of a reused buffer for every frame.
    void SetCount(int count) {
        if (count < 0 || count > Capacity()) [[unlikely]]
            ThrowBadCount(count);
        count_ = count;
    }
    int Capacity() const { return static_cast<int>(bytes_.size()); }
    int Remaining() const { return Capacity() - count_; }

    // Direct pointer to the storage, for the link's own hot paths.
    std::uint8_t* Data() { return bytes_.data(); }
    const std::uint8_t* Data() const { return bytes_.data(); }
    std::span<const std::uint8_t> Valid() const { return {bytes_.data(), static_cast<std::size_t>(count_)}; }

    Octets& Reserve(int size);
    Octets& Resize(int size);
    Octets& Clear();
    Octets& Reset();
    Octets& ResetWithSize(int reserveSize);
    Octets& Swap(Octets& rhs) noexcept;

    Octets& Append(std::uint8_t b);
    Octets& Append(const Bytes& data, int pos, int size);
    Octets& Append(const Bytes& data);
    Octets& Append(const Octets& data);
    Octets& Append(const Octets& data, int pos, int size);
    Octets& Append(std::span<const std::uint8_t> data);

    Octets& Replace(const Bytes& data, int pos, int size);
    Octets& Replace(const Bytes& data);
    Octets& Replace(const Octets& data);
    Octets& Replace(const Octets& data, int pos, int size);

    Octets& Insert(int from, const Bytes& data, int pos, int size);
    Octets& Insert(int from, const Bytes& data);
    Octets& Insert(int from, const Octets& data);
    Octets& Insert(int from, const Octets& data, int pos, int size);

    Octets& Erase(int from, int to);
    void EraseAndCompact(int position, int reserveSize);

    Bytes GetBytes() const;
    std::uint8_t GetByte(int pos) const;
    void SetByte(int pos, std::uint8_t b);

    int CompareTo(const Octets& rhs) const;
    bool Equals(const Octets& rhs) const { return CompareTo(rhs) == 0; }
    bool operator==(const Octets& rhs) const { return Equals(rhs); }
    int GetHashCode() const;
    std::string ToHexString() const;

private:
    [[noreturn]] static void ThrowBadCount(int count);
    // The raw forms behind the public overloads; the source range is already
    // checked and may alias this buffer's own storage.
    void AppendRaw(const std::uint8_t* data, std::size_t size);
    void ReplaceRaw(const std::uint8_t* data, std::size_t size);
    void InsertRaw(int from, const std::uint8_t* data, std::size_t size);

    Bytes bytes_;    // Storage; its length is the capacity.
    int count_ = 0;  // Valid bytes from index 0.
};

// Checks a source range (pos, size) against an array of the given length with
// the argument errors of the copy operations.
void CheckRange(std::size_t length, int pos, int size);

}  // namespace Aio
