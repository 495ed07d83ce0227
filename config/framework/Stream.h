#pragma once
// The reader of the packed table stream: the concatenation of one or more
// segments (the inflated entries of a table pack's archives), each read by
// its own forward-only reader of little-endian values. Value readers read
// from the current segment only; ReadCfg, the read of a table name, is the
// one place where reading passes on to the next segment.
//
// Values are taken straight from the source's chunks: a pack's segments
// come as one chunk each (the entry inflated whole when the stream reaches
// it), other sources a chunk at a time. Counts read from the stream never
// reserve memory: strings are read in bounded pieces and lists grow as
// their items arrive, so a forged count costs nothing before the bytes
// behind it do.
//
// Failures name the segment, the byte offset at which the value started and,
// once ReadCfg has returned one, the table being read. Single-threaded.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "config/framework/KeyedList.h"

namespace engine::Zip {
class EntryStream;
}

namespace Config {

// Values are copied as they lie; every platform the host runs on is little-endian.
static_assert(std::endian::native == std::endian::little);

class StreamError : public std::runtime_error {
public:
    StreamError(const std::string& message, std::string segment, std::uint64_t offset, std::string table)
        : std::runtime_error(message), segment_(std::move(segment)), offset_(offset), table_(std::move(table)) {}
    const std::string& segment() const { return segment_; }
    std::uint64_t offset() const { return offset_; }
    const std::string& table() const { return table_; }  // Empty before the first table name.

private:
    std::string segment_;   // The segment's name ("archive [entry]").
    std::uint64_t offset_;  // Byte offset in the segment where the value started.
    std::string table_;     // The table being read, if known.
};

// A segment ended inside a value.
class EndOfStreamError : public StreamError {
public:
    using StreamError::StreamError;
};

// A count out of range (a negative string length), or a stream of no segments.
class ArgumentOutOfRangeError : public StreamError {
public:
    using StreamError::StreamError;
};

// Where a segment's bytes come from, a chunk at a time.
class SegmentSource {
public:
    virtual ~SegmentSource() = default;
    // The next bytes, valid until the next call; empty at the end.
    virtual std::span<const std::uint8_t> NextChunk() = 0;
};

// Forward-only reader of little-endian values over one segment.
class SegmentReader {
public:
    SegmentReader(std::string name, std::unique_ptr<SegmentSource> source);
    // Over a zip entry's stream, named "archive [entry]".
    static std::unique_ptr<SegmentReader> FromEntry(std::unique_ptr<engine::Zip::EntryStream> entry);
    // Over bytes in memory, handed out chunkSize bytes at a time (0: at once).
    static std::unique_ptr<SegmentReader> FromBytes(std::string name, std::vector<std::uint8_t> bytes,
                                                    std::size_t chunkSize = 0);

    std::int32_t ReadInt32() { return Fixed<std::int32_t>(); }
    std::int64_t ReadInt64() { return Fixed<std::int64_t>(); }
    float ReadSingle() { return std::bit_cast<float>(Fixed<std::uint32_t>()); }
    bool ReadBool() { return Fixed<std::uint8_t>() != 0; }
    // Int32 byte count, then that many bytes of UTF-8; ill-formed sequences
    // become U+FFFD. A negative count raises ArgumentOutOfRangeError, a count
    // beyond the segment's end EndOfStreamError.
    std::string ReadString();
    // As ReadString, but none when fewer than the four bytes of the count
    // are left; those bytes are skipped.
    std::optional<std::string> TryReadString();
    // Drops whatever is left of the segment.
    void SkipRest();

    // Bytes left in the current chunk: values that size can be taken at once.
    std::size_t Buffered() const { return static_cast<std::size_t>(end_ - cur_); }
    // Copies n bytes out of the current chunk; n must not exceed Buffered().
    void TakeBuffered(void* dst, std::size_t n) {
        std::memcpy(dst, cur_, n);
        cur_ += n;
    }

    const std::string& name() const { return name_; }
    std::uint64_t offset() const { return chunkStart_ + static_cast<std::uint64_t>(cur_ - chunkBegin_); }
    // The table named in failures; the stream points it at its current table.
    void SetTableContext(const std::string* table) { table_ = table; }

private:
    template <class T>
    T Fixed() {
        T v;
        if (static_cast<std::size_t>(end_ - cur_) >= sizeof(T)) {
            std::memcpy(&v, cur_, sizeof(T));
            cur_ += sizeof(T);
        } else {
            ReadAcross(&v, sizeof(T));
        }
        return v;
    }
    // Takes n bytes that run past the current chunk; EndOfStreamError when
    // the segment ends first.
    void ReadAcross(void* dst, std::size_t n);
    // Up to n bytes, fewer only at the segment's end.
    std::size_t TakeUpTo(std::uint8_t* dst, std::size_t n);
    bool Fill();
    std::string ReadStringBody(std::int32_t count, std::uint64_t start);
    [[noreturn]] void Fail(bool endOfStream, std::uint64_t at, const std::string& what) const;

    std::string name_;                        // For failures.
    std::unique_ptr<SegmentSource> source_;   // The bytes.
    const std::uint8_t* chunkBegin_ = nullptr;  // The current chunk.
    const std::uint8_t* cur_ = nullptr;         // Next unread byte.
    const std::uint8_t* end_ = nullptr;         // End of the current chunk.
    std::uint64_t chunkStart_ = 0;              // Segment offset of chunkBegin_.
    bool ended_ = false;                        // The source has no more chunks.
    const std::string* table_ = nullptr;        // The table being read, for failures.
};

class Stream {
public:
    static constexpr std::int32_t kListHeadroom = 16;  // Items a list makes room for before it grows.

    // Starts on the first segment; an empty list raises ArgumentOutOfRangeError.
    explicit Stream(std::vector<std::unique_ptr<SegmentReader>> byterList);
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    std::int32_t ReadInt32() { return _byter->ReadInt32(); }
    std::int64_t ReadInt64() { return _byter->ReadInt64(); }
    float ReadSingle() { return _byter->ReadSingle(); }
    bool ReadBool() { return _byter->ReadBool(); }
    std::int32_t ReadSize() { return _byter->ReadInt32(); }
    std::string ReadString() { return _byter->ReadString(); }

    // The next table's name, or none once every segment is exhausted. When
    // the current segment has no room left for a name's count, it moves on
    // once; a name missing there too (an empty segment after the first)
    // raises EndOfStreamError.
    std::optional<std::string> ReadCfg();
    // Drops the rest of the current segment, so that the next ReadCfg moves
    // on to the next one. Tables never span segments: this is how the rows
    // of a table nobody can read are passed over.
    void SkipRestOfSegment() { _byter->SkipRest(); }

    // A list: Int32 count, then that many items; a count of 0 or below
    // gives an empty list. Room for a few items is made at once; beyond that
    // the list grows as its items arrive, so a forged count costs nothing.
    template <class F>
    auto ReadList(F&& readItem) -> std::vector<std::invoke_result_t<F&>> {
        std::vector<std::invoke_result_t<F&>> out;
        const std::int32_t count = ReadInt32();
        if (count > 0) out.reserve(static_cast<std::size_t>(std::min(count, kListHeadroom)));
        for (std::int32_t i = 0; i < count; ++i)
            out.push_back(readItem());
        return out;
    }
    // A list of fixed-size numbers, as ReadList with the matching reader;
    // when the whole list lies in the current chunk it is copied at once.
    template <class T>
    std::vector<T> ReadNumberList() {
        std::vector<T> out;
        ReadNumberList(out);
        return out;
    }
    // The same into `out`, which must be empty.
    template <class T>
    void ReadNumberList(std::vector<T>& out) {
        static_assert(std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> || std::is_same_v<T, float>);
        const std::int32_t count = ReadInt32();
        if (count <= 0) return;
        const auto n = static_cast<std::size_t>(count);
        if (_byter->Buffered() / sizeof(T) >= n) {
            // The stream is little-endian: a straight copy holds only on such hosts.
            static_assert(std::endian::native == std::endian::little);
            out.resize(n);
            _byter->TakeBuffered(out.data(), n * sizeof(T));
            return;
        }
        out.reserve(static_cast<std::size_t>(std::min(count, kListHeadroom)));
        for (std::size_t i = 0; i < n; ++i) {
            if constexpr (std::is_same_v<T, std::int32_t>)
                out.push_back(ReadInt32());
            else if constexpr (std::is_same_v<T, std::int64_t>)
                out.push_back(ReadInt64());
            else
                out.push_back(ReadSingle());
        }
    }
    // A map: Int32 count, then that many pairs of key and value, added to
    // `into` in order (a duplicate key raises DuplicateKeyError).
    template <class K, class V, class FK, class FV>
    void ReadMap(KeyedList<K, V>& into, FK&& readKey, FV&& readValue) {
        const std::int32_t count = ReadInt32();
        for (std::int32_t i = 0; i < count; ++i) {
            K key = readKey();
            V value = readValue();
            into.Add(key, value);
        }
    }

    std::size_t segmentCount() const { return _byterList.size(); }
    std::size_t currentIndex() const { return _currentIndex; }
    const SegmentReader& current() const { return *_byter; }
    // Told each time reading passes on to the next segment (a tool's progress).
    std::function<void(const Stream&)> OnNextSegment;
    const std::string& currentTable() const { return table_; }  // The last name ReadCfg returned.

private:
    std::vector<std::unique_ptr<SegmentReader>> _byterList;  // One reader per segment, in stream order.
    std::size_t _currentIndex = 0;                           // Current segment; only grows.
    SegmentReader* _byter = nullptr;                         // _byterList[_currentIndex], or the last.
    std::string table_;                                      // Named in failures.
};

}  // namespace Config
