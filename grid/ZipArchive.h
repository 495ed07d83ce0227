#pragma once
// Zip containers of the grid's files, read from memory and written to
// memory. Inflation is bounded: an entry that declares more than the cap
// (setting "grid.maxInflatedSize", bytes) is refused before anything is
// allocated for it.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Brisel::Zip {

constexpr std::int64_t DEFAULT_MAX_INFLATED_SIZE = 256LL * 1024 * 1024;
std::size_t MaxInflatedSize();

// The entry named entryName, inflated to exactly its declared size. An
// archive that cannot be read (empty, not a zip, damaged), a missing entry, one above the cap or one that ends early
// raise GridLoadError naming archiveName.
std::vector<std::uint8_t> ReadEntry(std::span<const std::uint8_t> zipBytes, std::string_view entryName,
                                    std::string_view archiveName);

// Hands one entry to a visitor; nothing is inflated unless ReadAll is called.
class EntryReader {
public:
    const std::string& name() const { return name_; }
    std::vector<std::uint8_t> ReadAll();

private:
    friend void ForEachEntry(std::span<const std::uint8_t>, std::string_view,
                             const std::function<void(const std::string&, EntryReader&)>&);
    EntryReader(void* archive, std::uint64_t index, std::string name, std::string archiveName)
        : archive_(archive), index_(index), name_(std::move(name)), archiveName_(std::move(archiveName)) {}
    void* archive_;            // The open archive (libzip handle).
    std::uint64_t index_;      // Entry index.
    std::string name_;         // Entry name.
    std::string archiveName_;  // For error messages.
};

// Visits every entry in archive order.
void ForEachEntry(std::span<const std::uint8_t> zipBytes, std::string_view archiveName,
                  const std::function<void(const std::string&, EntryReader&)>& onEntry);

struct Entry {
    std::string name;                // Entry name.
    std::vector<std::uint8_t> data;  // Uncompressed contents.
    bool deflate = true;             // Deflated, else stored.
};

// A whole archive in memory, entries in the given order; std::runtime_error on failure.
std::vector<std::uint8_t> Write(const std::vector<Entry>& entries);

}  // namespace Brisel::Zip
