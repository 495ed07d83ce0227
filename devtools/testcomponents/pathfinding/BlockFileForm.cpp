/*
 * Turns a file's bytes into raw block data in two steps. The leading bytes decide between
 * unzipping and plain copying, and then both results go through the same dry run over header and
 * columns. The dry run hands back its reason as text, and RawBlockData turns that into an
 * exception whose wording depends on the form the file came in.
 */
#include "devtools/testcomponents/pathfinding/BlockFileForm.h"

#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "engine/io/ZipArchive.h"
#include "grid/files/ByteReader.h"
#include "grid/files/GridLoader.h"

namespace AStarPathfinding {

namespace {

constexpr std::string_view kExpected =
    "expected a block file: the zip archive the world tools write, or the raw block data "
    "(a 22-byte header, then GridCountX x GridCountZ columns)";

// A zip file starts with "PK" and then 3, 4 for a first entry, or 5, 6 when the archive is empty.
// Accepting the second form lets an empty archive be reported as a zip without a matching entry.
bool LooksZipped(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' &&
           ((bytes[2] == 3 && bytes[3] == 4) || (bytes[2] == 5 && bytes[3] == 6));
}

std::string_view LastComponent(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::vector<std::uint8_t> Unzipped(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    const std::string entryName(LastComponent(fileName));
    std::unique_ptr<engine::Zip::Archive> archive;
    try {
        archive = engine::Zip::Archive::FromView(bytes, std::string(fileName));
        // The limit has to be in place before ReadEntry inflates the entry.
        archive->SetMaxInflatedSize(Brisel::GridLoader::MaxInflatedSize());
        std::optional<std::size_t> index = archive->FindEntry(entryName);
        // A lone entry is taken whatever its name, so an archive that was renamed after zipping
        // can still be read.
        if (!index && archive->EntryCount() == 1) index = 0;
        if (!index)
            throw BlockFileFormError(fmt::format(
                "{}: a zip archive with {} entries and none named {} (a zipped block file holds one entry "
                "named like the file)",
                fileName, archive->EntryCount(), entryName));
        return archive->ReadEntry(*index);
    } catch (const engine::Zip::Error& e) {
        throw BlockFileFormError(fmt::format("{}: a damaged zip archive ({}); {}", fileName, e.what(), kExpected));
    }
}

// Walks the raw form without building anything; the reason it is not raw
// block data, or empty.
std::string RawProblem(std::span<const std::uint8_t> bytes) {
    Brisel::ByteReader br(bytes, "block data");
    try {
        br.ReadUInt16();  // version
        br.ReadSingle();  // StartX
        br.ReadSingle();  // StartZ
        const float step = br.ReadSingle();
        const float walk = br.ReadSingle();
        const int countX = br.ReadUInt16();
        const int countZ = br.ReadUInt16();
        // The isfinite test turns away NaN and infinity as well, which a plain comparison with
        // zero would not do for infinity.
        if (!(std::isfinite(step) && step > 0)) return fmt::format("its cell size reads {}", step);
        if (!(std::isfinite(walk) && walk >= 0)) return fmt::format("its walkable height reads {}", walk);
        if (countX == 0 || countZ == 0) return fmt::format("its grid reads {} x {} cells", countX, countZ);
        for (long cell = 0; cell < static_cast<long>(countX) * countZ; ++cell) {
            const std::size_t slabs = br.ReadByte();
            // A column is a count byte followed by seven bytes for each slab, so 2 slabs take 1 +
            // 14 = 15 bytes and an empty column takes 1. Checking the remainder first gives a
            // message that names the grid size.
            if (br.Remaining() < slabs * 7)
                return fmt::format("its {} x {} columns need more than its {} bytes", countX, countZ, bytes.size());
            for (std::size_t k = 0; k < slabs * 7; ++k)
                br.ReadByte();
        }
    } catch (const Brisel::GridLoadError&) {
        return fmt::format("it ends after {} bytes, inside its header or columns", bytes.size());
    }
    // Bytes left over after the last column are not counted as a problem.
    return {};
}

}  // namespace

std::vector<std::uint8_t> RawBlockData(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    std::vector<std::uint8_t> raw =
        LooksZipped(bytes) ? Unzipped(bytes, fileName) : std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    if (const std::string problem = RawProblem(raw); !problem.empty()) {
        // This asks about the original bytes, not the unpacked ones, to pick the message. An entry
        // that is itself a zip is not unpacked again.
        if (LooksZipped(bytes))
            throw BlockFileFormError(
                fmt::format("{}: the zip archive's entry is not block data: {}", fileName, problem));
        throw BlockFileFormError(fmt::format("{}: not a block file ({}); {}", fileName, problem, kExpected));
    }
    return raw;
}

}  // namespace AStarPathfinding
