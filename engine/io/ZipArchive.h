#pragma once
// The host's one zip layer (libzip): archives opened from bytes in memory or
// from a file, entries found by name (exactly or ignoring letter case) or by
// position, read whole or streamed through a fixed chunk buffer, and an
// in-memory writer.
//
// Inflation is bounded. Every archive has a cap (bytes; by default the
// setting "zip.maxInflatedSize", 256 MiB): an entry that declares more is
// refused before anything is allocated for it, and a streamed entry that
// inflates past the cap fails at that point. Failures raise Zip::Error with
// a message naming the archive and, where there is one, the entry.
//
// Main thread only (an archive and its streams share libzip state).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/SettingTable.h"

namespace engine::Zip {

constexpr std::int64_t DEFAULT_MAX_INFLATED_SIZE = SettingDefault<"zip.maxInflatedSize">();
// The cap new archives start with: the setting "zip.maxInflatedSize".
std::size_t MaxInflatedSize();

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EntryStream;

class Archive {
public:
    struct State;  // libzip handle, owned bytes and open streams; in the .cpp

    // The archive keeps the bytes it is given.
    static std::unique_ptr<Archive> FromBytes(std::vector<std::uint8_t> bytes, std::string name);
    // The caller keeps the bytes alive and unchanged while the archive is open.
    static std::unique_ptr<Archive> FromView(std::span<const std::uint8_t> bytes, std::string name);
    // Reads the file's directory now and its entries as they are read. The
    // name in messages is the path unless one is given.
    static std::unique_ptr<Archive> FromFile(const std::filesystem::path& path, std::string name = "");

    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Releases the archive and its bytes. Streams still open on it fail on
    // their next read. Idempotent; the destructor closes too.
    void Close();
    bool IsOpen() const;

    const std::string& name() const { return name_; }
    std::size_t maxInflatedSize() const { return maxInflatedSize_; }
    void SetMaxInflatedSize(std::size_t bytes) { maxInflatedSize_ = bytes; }

    std::size_t EntryCount() const;
    // Names without the UTF-8 flag follow engine::ZipEntryNames.
    std::string EntryName(std::size_t index) const;
    // The uncompressed size the archive declares for the entry.
    std::uint64_t DeclaredSize(std::size_t index) const;
    // The first entry with that name, compared exactly or with ASCII letters
    // folded; none when no entry has it.
    std::optional<std::size_t> FindEntry(std::string_view entryName, bool ignoreCase = false) const;

    // The whole entry, exactly its declared size, checksum verified.
    std::vector<std::uint8_t> ReadEntry(std::size_t index) const;
    // A forward-only reader of the entry's inflated bytes.
    std::unique_ptr<EntryStream> OpenEntry(std::size_t index) const;
    // The same, but a deflated entry is inflated whole at the first read and
    // handed out as one chunk (its cap checked on the declared size before
    // anything is allocated, its checksum checked before it is handed out),
    // and released at the end. Other entries stream as with OpenEntry.
    std::unique_ptr<EntryStream> OpenEntryWhole(std::size_t index) const;

private:
    Archive(std::shared_ptr<State> state, std::string name);
    void CheckIndex(std::size_t index) const;

    std::shared_ptr<State> state_;     // Shared with the streams, which may outlive the object.
    std::string name_;                 // For messages.
    std::size_t maxInflatedSize_ = 0;  // Cap for every entry read from now on.
};

// Inflates one entry chunk by chunk into a buffer of its own.
class EntryStream {
public:
    static constexpr std::size_t kChunkSize = 64 * 1024;

    ~EntryStream();
    EntryStream(const EntryStream&) = delete;
    EntryStream& operator=(const EntryStream&) = delete;

    // The next inflated bytes (at most kChunkSize, or the whole entry for
    // OpenEntryWhole), valid until the next call; empty once the entry has
    // ended and its checksum matched.
    std::span<const std::uint8_t> NextChunk();
    // Up to n bytes into dst; fewer only at the end of the entry.
    std::size_t Read(void* dst, std::size_t n);

    std::uint64_t inflatedSoFar() const { return inflated_; }  // Bytes handed out by NextChunk.
    std::uint64_t declaredSize() const { return declaredSize_; }
    const std::string& archiveName() const { return archiveName_; }
    const std::string& entryName() const { return entryName_; }

private:
    friend class Archive;
    EntryStream(std::shared_ptr<Archive::State> state, void* file, std::uint64_t declaredSize,
                std::size_t cap, std::string archiveName, std::string entryName);
    void CloseFile();
    // OpenEntryWhole's first read: file_ holds the raw deflate data.
    std::span<const std::uint8_t> InflateWhole();

    std::shared_ptr<Archive::State> state_;  // Keeps the archive's handle while open.
    void* file_ = nullptr;                   // libzip file handle; null at the end or once closed.
    std::vector<std::uint8_t> chunk_;        // The inflate buffer (kChunkSize; unused when whole).
    std::unique_ptr<std::uint8_t[]> whole_;  // The whole entry, from its first read to its end.
    bool wholeRead_ = false;                 // file_ gives raw deflate data, inflated whole.
    std::uint64_t compressedSize_ = 0;       // Whole: bytes of raw deflate data.
    std::uint32_t crc_ = 0;                  // Whole: the checksum the archive declares.
    const std::uint8_t* readBase_ = nullptr; // Read(): the last chunk.
    std::size_t readPos_ = 0;                // Read(): next unread byte of the last chunk.
    std::size_t readEnd_ = 0;                // Read(): end of the last chunk.
    std::uint64_t inflated_ = 0;             // Inflated bytes so far.
    std::uint64_t declaredSize_ = 0;         // As the archive declares it.
    std::size_t cap_ = 0;                    // The archive's cap when it was opened.
    bool ended_ = false;                     // The entry's end was reached.
    std::string archiveName_;                // For messages.
    std::string entryName_;                  // For messages.
};

// ---- Whole-archive helpers over bytes in memory ----

// The entry named entryName (exact name), inflated whole.
std::vector<std::uint8_t> ReadEntry(std::span<const std::uint8_t> zipBytes, std::string_view entryName,
                                    std::string_view archiveName,
                                    std::size_t maxInflatedSize = MaxInflatedSize());

// Hands one entry to a visitor; nothing is inflated unless ReadAll is called.
class EntryReader {
public:
    EntryReader(const Archive& archive, std::size_t index, std::string name)
        : archive_(archive), index_(index), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    std::vector<std::uint8_t> ReadAll() { return archive_.ReadEntry(index_); }

private:
    const Archive& archive_;  // The open archive.
    std::size_t index_;       // Entry index.
    std::string name_;        // Entry name.
};

// Visits every entry in archive order.
void ForEachEntry(std::span<const std::uint8_t> zipBytes, std::string_view archiveName,
                  const std::function<void(const std::string&, EntryReader&)>& onEntry,
                  std::size_t maxInflatedSize = MaxInflatedSize());

struct Entry {
    std::string name;                // Entry name.
    std::vector<std::uint8_t> data;  // Uncompressed contents.
    bool deflate = true;             // Deflated, else stored.
};

// A whole archive in memory, entries in the given order; Zip::Error on failure.
std::vector<std::uint8_t> Write(const std::vector<Entry>& entries);

}  // namespace engine::Zip
