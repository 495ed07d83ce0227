/*
 * Turns the chunks a source hands out into values and well-formed text, and moves from segment to
 * segment. A SegmentReader keeps a window, cur_ to end_, into the chunk its source lent it. Fill
 * replaces the window once it is used up, so pointers into a chunk hold only until the next Fill.
 * Values that straddle chunks are gathered by TakeUpTo or, for string bodies, by ReadStringBody.
 * Stream owns the readers and shares its table_ with them by pointer, so that Fail can name the
 * table being read.
 */
#include "config/framework/Stream.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/io/ZipArchive.h"
#include "engine/io/SafePath.h"
#include "engine/text/Utf.h"

namespace Config {

namespace {

class EntrySource : public SegmentSource {
public:
    explicit EntrySource(std::unique_ptr<engine::Zip::EntryStream> entry) : entry_(std::move(entry)) {}
    std::span<const std::uint8_t> NextChunk() override { return entry_->NextChunk(); }

private:
    std::unique_ptr<engine::Zip::EntryStream> entry_;  // The inflating reader.
};

class MemorySource : public SegmentSource {
public:
    // bytes_ is declared before chunkSize_, so it is already filled when bytes_.size() is read
    // here.
    MemorySource(std::vector<std::uint8_t> bytes, std::size_t chunkSize)
        : bytes_(std::move(bytes)), chunkSize_(chunkSize ? chunkSize : bytes_.size()) {}
    std::span<const std::uint8_t> NextChunk() override {
        // Ten bytes in chunks of 4 come out as 4, 4, 2 and then 0; that empty chunk is what Fill
        // takes for the end.
        const std::size_t n = std::min(chunkSize_, bytes_.size() - pos_);
        std::span<const std::uint8_t> chunk(bytes_.data() + pos_, n);
        pos_ += n;
        return chunk;
    }

private:
    std::vector<std::uint8_t> bytes_;  // The whole segment.
    std::size_t chunkSize_;            // Bytes per chunk.
    std::size_t pos_ = 0;              // Next byte to hand out.
};

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    // Most table text is plain ASCII: a plain start is passed over eight
    // bytes at a time, and a plain short tail settles it at once.
    for (std::uint64_t word; end - p >= 8; p += 8) {
        std::memcpy(&word, p, 8);
        // The mask tests the top bit of all eight bytes at once, so byte order does not matter. p
        // stays at the start of the word, and the main loop finds the exact byte.
        if (word & 0x8080808080808080ULL) break;
    }
    // OR-ing the tail keeps a top bit set in any of its bytes. Empty text also ends here, as
    // valid.
    if (end - p < 8) {
        unsigned char high = 0;
        for (const auto* q = p; q < end; ++q)
            high |= *q;
        if (high < 0x80) return true;
    }
    while (p < end) {
        // Table text is mostly ASCII: eight bytes at a time while it is.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t n;
        // These bounds apply to the second byte alone; later bytes may be anything from 0x80 to
        // 0xBF.
        unsigned char lo = 0x80, hi = 0xBF;
        // 0xC0 and 0xC1 could only start overlong forms of ASCII, so lead bytes begin at 0xC2.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            // E0 80 80 would be an overlong U+0000, and ED A0 80 would be the surrogate U+D800.
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            // F0 80 80 80 would be overlong, and F4 90 80 80 would be U+110000, one past the last
            // code point.
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // A sequence takes n + 1 bytes: E2 82 at the end of the text has n = 2 with 2 bytes left,
        // and is refused before p[2] is read.
        if (static_cast<std::size_t>(end - p) <= n) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (std::size_t k = 2; k <= n; ++k)
            if (p[k] < 0x80 || p[k] > 0xBF) return false;
        p += n + 1;
    }
    return true;
}

}  // namespace

// ---- SegmentReader ----

SegmentReader::SegmentReader(std::string name, std::unique_ptr<SegmentSource> source)
    : name_(std::move(name)), source_(std::move(source)) {}

std::unique_ptr<SegmentReader> SegmentReader::FromEntry(std::unique_ptr<engine::Zip::EntryStream> entry) {
    // Built before the move below, which leaves entry null.
    std::string name = fmt::format("{} [{}]", entry->archiveName(), entry->entryName());
    return std::make_unique<SegmentReader>(std::move(name), std::make_unique<EntrySource>(std::move(entry)));
}

std::unique_ptr<SegmentReader> SegmentReader::FromBytes(std::string name, std::vector<std::uint8_t> bytes,
                                                        std::size_t chunkSize) {
    return std::make_unique<SegmentReader>(std::move(name),
                                           std::make_unique<MemorySource>(std::move(bytes), chunkSize));
}

bool SegmentReader::Fill() {
    if (ended_) return false;
    // Must come before the pointers change: with the old chunk used up, offset() is where the new
    // one starts. Callers therefore bring cur_ to end_ first.
    chunkStart_ = offset();
    // A source hands out an empty chunk only at its end.
    const std::span<const std::uint8_t> chunk = source_->NextChunk();
    if (chunk.empty()) {
        ended_ = true;
        // With all three null, Buffered() is 0 and offset() stays at the segment's length.
        chunkBegin_ = cur_ = end_ = nullptr;
        return false;
    }
    chunkBegin_ = cur_ = chunk.data();
    end_ = chunk.data() + chunk.size();
    return true;
}

std::size_t SegmentReader::TakeUpTo(std::uint8_t* dst, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        if (cur_ == end_ && !Fill()) break;
        const std::size_t take = std::min(n - done, static_cast<std::size_t>(end_ - cur_));
        std::memcpy(dst + done, cur_, take);
        cur_ += take;
        done += take;
    }
    return done;
}

void SegmentReader::ReadAcross(void* dst, std::size_t n) {
    // Taken before any byte is consumed, so a failure points at the value's first byte.
    const std::uint64_t start = offset();
    const std::size_t got = TakeUpTo(static_cast<std::uint8_t*>(dst), n);
    if (got < n)
        Fail(true, start, fmt::format("a {}-byte value has only {} byte{} left", n, got, got == 1 ? "" : "s"));
}

std::string SegmentReader::ReadString() {
    const std::uint64_t start = offset();
    const std::int32_t count = ReadInt32();
    return ReadStringBody(count, start);
}

std::optional<std::string> SegmentReader::TryReadString() {
    const std::uint64_t start = offset();
    std::uint8_t raw[4];
    const std::size_t got = TakeUpTo(raw, 4);
    // Zero to three leftover bytes count as the segment's end, not a failure. After a complete
    // count, a body cut short still raises EndOfStreamError.
    if (got < 4) return std::nullopt;
    std::int32_t count;
    std::memcpy(&count, raw, 4);
    return ReadStringBody(count, start);
}

void SegmentReader::SkipRest() {
    cur_ = end_;
    while (Fill())
        cur_ = end_;
}

std::string SegmentReader::ReadStringBody(std::int32_t count, std::uint64_t start) {
    // Must precede the cast below, which would turn -1 into a huge size.
    if (count < 0) Fail(false, start, fmt::format("a string's byte count is negative ({})", count));
    if (count == 0) return {};
    const auto n = static_cast<std::size_t>(count);
    if (static_cast<std::size_t>(end_ - cur_) >= n) {
        // Checked where it lies, so that the text is copied once.
        const std::string_view text(reinterpret_cast<const char*>(cur_), n);
        // text still points into the chunk, which stays valid because nothing calls Fill before it
        // is copied.
        cur_ += n;
        return IsValidUtf8(text) ? std::string(text) : engine::SanitizeUtf8(text);
    }
    // Piece by piece as the bytes arrive, so a forged count allocates no
    // more than the segment really holds.
    std::string out;
    std::size_t done = 0;
    while (done < n) {
        if (cur_ == end_ && !Fill()) Fail(true, start, fmt::format("a string of {} bytes has only {} left", n, done));
        const std::size_t take = std::min(n - done, static_cast<std::size_t>(end_ - cur_));
        out.append(reinterpret_cast<const char*>(cur_), take);
        cur_ += take;
        done += take;
    }
    // Checked only once whole, since a character may be split between chunks, such as E2 82 and
    // then AC.
    if (!IsValidUtf8(out)) out = engine::SanitizeUtf8(out);
    return out;
}

void SegmentReader::Fail(bool endOfStream, std::uint64_t at, const std::string& what) const {
    // table_ is null for a reader used without a Stream; an empty name is left out of the message.
    const std::string table = table_ ? *table_ : std::string();
    std::string message = fmt::format("{} in segment {} at byte {}", endOfStream ? "end of stream" : "value out of range",
                                      engine::QuotedForMessage(name_), at);
    if (!table.empty()) message += fmt::format(" while reading table {}", engine::QuotedForMessage(table));
    message += ": " + what;
    if (endOfStream) throw EndOfStreamError(message, name_, at, table);
    throw ArgumentOutOfRangeError(message, name_, at, table);
}

// ---- Stream ----

Stream::Stream(std::vector<std::unique_ptr<SegmentReader>> byterList) : _byterList(std::move(byterList)) {
    if (_byterList.empty())
        throw ArgumentOutOfRangeError("a table stream needs at least one segment", "", 0, "");
    for (const auto& reader : _byterList)
        if (!reader) throw ArgumentOutOfRangeError("a table stream's segment reader is missing", "", 0, "");
    // The readers keep the address of table_, so later names reach them without another call.
    for (auto& reader : _byterList)
        reader->SetTableContext(&table_);
    _byter = _byterList.front().get();
}

std::optional<std::string> Stream::ReadCfg() {
    if (auto name = _byter->TryReadString()) {
        table_ = *name;
        return name;
    }
    // Moves past the last segment too: after two segments the index is 2, while _byter stays on
    // the last reader, so a further call again returns none.
    ++_currentIndex;
    if (_currentIndex >= _byterList.size()) return std::nullopt;
    _byter = _byterList[_currentIndex].get();
    // The callback sees the new index and reader, but currentTable() still gives the previous
    // segment's last table.
    if (OnNextSegment) OnNextSegment(*this);
    table_.clear();  // a failure here belongs to no table yet
    std::string name = _byter->ReadString();
    table_ = name;
    return name;
}

}  // namespace Config
