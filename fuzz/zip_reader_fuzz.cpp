// The zip layer on archives from memory: the directory, lookup of every
// entry by its own name (exact and ignoring case), streamed entries, entries
// inflated whole at their first read and whole reads, under a small
// inflation cap. A streamed or whole-inflated entry that completes must
// equal the whole read of the same entry.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "engine/io/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::Zip::Archive;
    try {
        auto archive = Archive::FromView(std::span<const std::uint8_t>(data, size), "fuzz.zip");
        archive->SetMaxInflatedSize(1 << 20);
        const std::size_t count = std::min<std::size_t>(archive->EntryCount(), 16);
        for (std::size_t i = 0; i < count; ++i) {
            try {
                const std::string name = archive->EntryName(i);
                const auto exact = archive->FindEntry(name);
                const auto folded = archive->FindEntry(name, true);
                if (!exact || !folded || *folded > *exact) std::abort();  // the entry itself has that name
                // The entry's bytes through a reader, or none when it fails.
                auto drain = [&](auto open) -> std::optional<std::vector<std::uint8_t>> {
                    std::vector<std::uint8_t> out;
                    try {
                        auto stream = open();
                        for (auto chunk = stream->NextChunk(); !chunk.empty(); chunk = stream->NextChunk())
                            out.insert(out.end(), chunk.begin(), chunk.end());
                    } catch (const engine::Zip::Error&) {
                        return std::nullopt;
                    }
                    return out;
                };
                const auto streamed = drain([&] { return archive->OpenEntry(i); });
                const auto inflated = drain([&] { return archive->OpenEntryWhole(i); });
                const std::vector<std::uint8_t> whole = archive->ReadEntry(i);
                if ((streamed && whole != *streamed) || (inflated && whole != *inflated)) std::abort();
            } catch (const engine::Zip::Error&) {
            }
        }
        // Streams left open when the archive closes fail cleanly.
        if (count > 0) {
            try {
                auto stream = archive->OpenEntry(0);
                archive->Close();
                stream->NextChunk();
            } catch (const engine::Zip::Error&) {
            }
        }
    } catch (const engine::Zip::Error&) {
    }
    return 0;
}
