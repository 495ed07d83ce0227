/*
 * Stores bytes in a vector whose size is the capacity and tracks the valid prefix in count_. The
 * public overloads check their ranges and then pass a plain pointer and size to AppendRaw,
 * ReplaceRaw or InsertRaw, which handle growth and overlapping sources. Growth fills a fresh array
 * and swaps it in before count_ changes, so a failed allocation leaves the old contents in place.
 * Arrays can also be adopted and given away without copying, and those keep whatever length they
 * came with.
 */
#include "net/octets/Octets.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "net/link/Errors.h"
#include "net/address/Utils.h"

namespace Aio {

namespace {

// Capacity the rule gives for a request: 128 doubled until it holds size.
std::size_t RuleCapacity(int size) {
    // The upper limit is itself 128 doubled 23 times, so each accepted size has a capacity that
    // fits in an int. A request for 129 gives 256, and one for 0 still gives 128.
    if (size < 0) throw ArgumentOutOfRangeException("size", size);
    if (size > Octets::MaxCapacity) throw ArgumentOutOfRangeException("size", size);
    return static_cast<std::size_t>(Utils::Roundup(size, Octets::DefaultSize));
}

}  // namespace

void CheckRange(std::size_t length, int pos, int size) {
    // Negative values must be refused first, since the casts below would turn them into huge
    // unsigned numbers. The sum is made in size_t so that two large ints can't overflow. An empty
    // range at the very end, pos == length with size 0, passes.
    if (pos < 0) throw ArgumentOutOfRangeException("pos", pos);
    if (size < 0) throw ArgumentOutOfRangeException("size", size);
    if (static_cast<std::size_t>(pos) + static_cast<std::size_t>(size) > length)
        throw ArgumentException("Offset and length were out of bounds for the array.");
}

Octets::Octets() : bytes_(DefaultSize) {}

Octets::Octets(int size) : bytes_(RuleCapacity(size)) {}

Octets::Octets(Bytes&& bytes, int length) {
    WrapBytes(std::move(bytes), length);
}

// Capacity follows the valid bytes and not the source's array: copying a buffer with capacity 1024
// and Count 10 gives capacity 128.
Octets::Octets(const Octets& rhs) : Octets() {
    ReplaceRaw(rhs.bytes_.data(), rhs.count_);
}

Octets::Octets(const Bytes& rhs) : Octets() {
    ReplaceRaw(rhs.data(), rhs.size());
}

Octets::Octets(const Bytes& rhs, int pos, int size) {
    CheckRange(rhs.size(), pos, size);
    // Gives the buffer its minimum array first. Without this a slice of size 0 would end up with
    // no storage, because ReplaceRaw grows only when the size exceeds the capacity.
    bytes_.resize(DefaultSize);
    ReplaceRaw(rhs.data() + pos, size);
}

Octets::Octets(const Octets& rhs, int pos, int size) {
    // The range is measured against the source's capacity, not its Count, so a slice may include
    // bytes beyond the valid ones. The other overloads that take an Octets with pos and size do
    // the same.
    CheckRange(rhs.bytes_.size(), pos, size);
    bytes_.resize(DefaultSize);
    ReplaceRaw(rhs.bytes_.data() + pos, size);
}

// The source stays usable: its capacity is then 0, and its next Append allocates 128 bytes.
Octets::Octets(Octets&& rhs) noexcept : bytes_(std::move(rhs.bytes_)), count_(std::exchange(rhs.count_, 0)) {
    rhs.bytes_.clear();
}

Octets& Octets::operator=(Octets&& rhs) noexcept {
    // Without this test a self-move would reach clear() and lose the contents.
    if (this != &rhs) {
        bytes_ = std::move(rhs.bytes_);
        rhs.bytes_.clear();
        count_ = std::exchange(rhs.count_, 0);
    }
    return *this;
}

Octets& Octets::operator=(const Octets& rhs) {
    if (this != &rhs) {
        // The copy is completed before anything here changes, so an allocation failure leaves this
        // buffer intact. The old storage goes away with the temporary.
        Octets copy(rhs);
        Swap(copy);
    }
    return *this;
}

// The whole array counts as valid, so there is no spare room. After wrapping 200 bytes, the next
// Append needs 201 and moves to a 256-byte array.
Octets Octets::Wrap(Bytes&& bytes) {
    const int length = static_cast<int>(bytes.size());
    return Octets(std::move(bytes), length);
}

Octets Octets::Wrap(Bytes&& bytes, int length) {
    return Octets(std::move(bytes), length);
}

Octets& Octets::WrapBytes(Bytes&& bytes, int length) {
    // Checked before the move, so a caller whose length is refused still owns its array. Bytes
    // past length become spare capacity.
    if (length < 0 || static_cast<std::size_t>(length) > bytes.size())
        throw ArgumentOutOfRangeException("length", length);
    bytes_ = std::move(bytes);
    count_ = length;
    return *this;
}

// Count stays as it is, so the first Count bytes of the new array become the contents.
void Octets::SetByteArray(Bytes&& bytes) {
    if (bytes.size() < static_cast<std::size_t>(count_))
        throw ArgumentException("The new array must hold the buffer's Count bytes.");
    bytes_ = std::move(bytes);
}

// The returned array has the full capacity as its length and isn't cut to Count. A caller that
// needs the number of valid bytes must read Count first, because it is zeroed here.
Bytes Octets::TakeByteArray() {
    Bytes out = std::move(bytes_);
    bytes_.clear();
    count_ = 0;
    return out;
}

void Octets::ThrowBadCount(int count) {
    throw ArgumentOutOfRangeException("Count", count);
}

// Never shrinks. Growing from 128 for a request of 300 gives 512. Only the valid bytes are carried
// over; anything written past Count is replaced by zeros in the new array.
Octets& Octets::Reserve(int size) {
    if (size < 0) throw ArgumentOutOfRangeException("size", size);
    if (bytes_.size() >= static_cast<std::size_t>(size)) return *this;
    Bytes grown(RuleCapacity(size));
    if (count_ != 0) std::memcpy(grown.data(), bytes_.data(), count_);
    bytes_.swap(grown);
    return *this;
}

// Raising the count within the current capacity exposes whatever the array already holds there, so
// callers must overwrite those bytes.
Octets& Octets::Resize(int size) {
    Reserve(size);
    count_ = size;
    return *this;
}

Octets& Octets::Clear() {
    count_ = 0;
    return *this;
}

Octets& Octets::Reset() {
    return ResetWithSize(DefaultSize);
}

Octets& Octets::ResetWithSize(int reserveSize) {
    if (reserveSize < 1) throw ArgumentOutOfRangeException("reserveSize", reserveSize);
    // Erasing up to count_ leaves nothing to keep, so this only empties the buffer and cuts the
    // array to reserveSize if it was larger. A buffer that is already empty keeps its array.
    if (count_ >= 1) EraseAndCompact(count_, reserveSize);
    return *this;
}

Octets& Octets::Swap(Octets& rhs) noexcept {
    bytes_.swap(rhs.bytes_);
    std::swap(count_, rhs.count_);
    return *this;
}

void Octets::AppendRaw(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    // Computed in 64 bits so that the limit is tested on the true sum. With Count 100 and 50 more
    // bytes, need is 150 and a 128-byte array grows to 256.
    const long long need = static_cast<long long>(count_) + static_cast<long long>(size);
    if (need > MaxCapacity) throw ArgumentOutOfRangeException("size", static_cast<long long>(size));
    if (static_cast<std::size_t>(need) > bytes_.size()) {
        // The source may live in our own storage: grow into a fresh array
        // and copy from the old one before it goes away.
        Bytes grown(RuleCapacity(static_cast<int>(need)));
        if (count_ != 0) std::memcpy(grown.data(), bytes_.data(), count_);
        std::memcpy(grown.data() + count_, data, size);
        bytes_.swap(grown);
    } else {
        // A slice of this same buffer can overlap the bytes being written, which memcpy doesn't
        // allow.
        std::memmove(bytes_.data() + count_, data, size);
    }
    count_ = static_cast<int>(need);
}

// The old contents aren't carried into a grown array. In place, memmove lets a buffer be replaced
// by a slice of itself, which slides to the front.
void Octets::ReplaceRaw(const std::uint8_t* data, std::size_t size) {
    if (bytes_.size() < size) {
        Bytes grown(RuleCapacity(static_cast<int>(size)));
        if (size != 0) std::memcpy(grown.data(), data, size);
        bytes_.swap(grown);
    } else if (size != 0) {
        std::memmove(bytes_.data(), data, size);
    }
    count_ = static_cast<int>(size);
}

void Octets::InsertRaw(int from, const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const long long need = static_cast<long long>(count_) + static_cast<long long>(size);
    if (need > MaxCapacity) throw ArgumentOutOfRangeException("size", static_cast<long long>(size));
    Bytes source(data, data + size);  // the source may be our own storage
    Reserve(static_cast<int>(need));
    // Opens the gap by moving the tail up. With Count 5, from 2 and size 3, bytes 2 to 4 go to 5
    // to 7, the new bytes fill 2 to 4 and Count becomes 8. This shift could overwrite an aliased
    // source, hence the copy above.
    if (count_ != from) std::memmove(bytes_.data() + from + size, bytes_.data() + from, count_ - from);
    std::memcpy(bytes_.data() + from, source.data(), size);
    count_ = static_cast<int>(need);
}

Octets& Octets::Append(std::uint8_t b) {
    if (static_cast<std::size_t>(count_) < bytes_.size()) {
        bytes_[count_++] = b;
        return *this;
    }
    AppendRaw(&b, 1);
    return *this;
}

Octets& Octets::Append(const Bytes& data, int pos, int size) {
    CheckRange(data.size(), pos, size);
    AppendRaw(data.data() + pos, size);
    return *this;
}

Octets& Octets::Append(const Bytes& data) {
    AppendRaw(data.data(), data.size());
    return *this;
}

Octets& Octets::Append(const Octets& data) {
    AppendRaw(data.bytes_.data(), data.count_);
    return *this;
}

Octets& Octets::Append(const Octets& data, int pos, int size) {
    CheckRange(data.bytes_.size(), pos, size);
    AppendRaw(data.bytes_.data() + pos, size);
    return *this;
}

Octets& Octets::Append(std::span<const std::uint8_t> data) {
    AppendRaw(data.data(), data.size());
    return *this;
}

Octets& Octets::Replace(const Bytes& data, int pos, int size) {
    CheckRange(data.size(), pos, size);
    ReplaceRaw(data.data() + pos, size);
    return *this;
}

Octets& Octets::Replace(const Bytes& data) {
    ReplaceRaw(data.data(), data.size());
    return *this;
}

Octets& Octets::Replace(const Octets& data) {
    ReplaceRaw(data.bytes_.data(), data.count_);
    return *this;
}

Octets& Octets::Replace(const Octets& data, int pos, int size) {
    CheckRange(data.bytes_.size(), pos, size);
    ReplaceRaw(data.bytes_.data() + pos, size);
    return *this;
}

Octets& Octets::Insert(int from, const Bytes& data, int pos, int size) {
    CheckRange(data.size(), pos, size);
    if (from < 0 || from > count_) throw ArgumentOutOfRangeException("from", from);
    InsertRaw(from, data.data() + pos, size);
    return *this;
}

Octets& Octets::Insert(int from, const Bytes& data) {
    return Insert(from, data, 0, static_cast<int>(data.size()));
}

Octets& Octets::Insert(int from, const Octets& data) {
    if (from < 0 || from > count_) throw ArgumentOutOfRangeException("from", from);
    InsertRaw(from, data.bytes_.data(), data.count_);
    return *this;
}

Octets& Octets::Insert(int from, const Octets& data, int pos, int size) {
    CheckRange(data.bytes_.size(), pos, size);
    if (from < 0 || from > count_) throw ArgumentOutOfRangeException("from", from);
    InsertRaw(from, data.bytes_.data() + pos, size);
    return *this;
}

// Removes the half-open range from..to and keeps the capacity. With Count 10, Erase(2, 5) moves
// bytes 5 to 9 down to 2 to 6 and leaves Count 7.
Octets& Octets::Erase(int from, int to) {
    if (from < 0 || from > count_) throw ArgumentOutOfRangeException("from", from);
    if (to < 0 || to > count_) throw ArgumentOutOfRangeException("to", to);
    if (from > to) throw ArgumentException("Erase needs from <= to.");
    if (count_ != to) std::memmove(bytes_.data() + from, bytes_.data() + to, count_ - to);
    count_ -= to - from;
    return *this;
}

// Drops the first position bytes and moves the rest to index 0. Doubling starts from reserveSize
// itself: 300 remaining bytes with a reserve of 128 give 512, so a 1024-byte array is replaced,
// while a 512-byte one is kept and shifted in place.
void Octets::EraseAndCompact(int position, int reserveSize) {
    if (position < 0 || position > count_) throw ArgumentOutOfRangeException("position", position);
    if (reserveSize < 1) throw ArgumentOutOfRangeException("reserveSize", reserveSize);
    const int rest = count_ - position;
    long long size = reserveSize;
    while (size < rest)
        size *= 2;
    if (static_cast<std::size_t>(size) < bytes_.size()) {
        Bytes smaller(static_cast<std::size_t>(size));
        if (rest != 0) std::memcpy(smaller.data(), bytes_.data() + position, rest);
        bytes_.swap(smaller);
    } else if (rest != 0 && position != 0) {
        std::memmove(bytes_.data(), bytes_.data() + position, rest);
    }
    count_ = rest;
}

Bytes Octets::GetBytes() const {
    return Bytes(bytes_.begin(), bytes_.begin() + count_);
}

std::uint8_t Octets::GetByte(int pos) const {
    // The bound is the capacity, so bytes beyond Count can be read, and written by SetByte,
    // without changing Count.
    if (pos < 0 || static_cast<std::size_t>(pos) >= bytes_.size()) throw IndexOutOfRangeException();
    return bytes_[pos];
}

void Octets::SetByte(int pos, std::uint8_t b) {
    if (pos < 0 || static_cast<std::size_t>(pos) >= bytes_.size()) throw IndexOutOfRangeException();
    bytes_[pos] = b;
}

// Length decides first, so this isn't dictionary order: {9} sorts before {1, 1}. Contents are
// compared only for equal counts, as unsigned bytes.
int Octets::CompareTo(const Octets& rhs) const {
    if (count_ != rhs.count_) return count_ - rhs.count_;
    for (int i = 0; i < count_; ++i) {
        if (bytes_[i] != rhs.bytes_[i]) return static_cast<int>(bytes_[i]) - static_cast<int>(rhs.bytes_[i]);
    }
    return 0;
}

int Octets::GetHashCode() const {
    // Unsigned arithmetic makes the overflow wrap in a defined way. An empty buffer hashes to 1,
    // and {2, 3} gives 31 + 2 = 33, then 33 * 31 + 3 = 1026. Capacity plays no part, so equal
    // buffers have equal hashes.
    std::uint32_t h = 1;
    for (int i = 0; i < count_; ++i)
        h = 31u * h + bytes_[i];
    return static_cast<int>(h);
}

std::string Octets::ToHexString() const {
    return Utils::BytesToHexString(Valid());
}

}  // namespace Aio
