/*
 * Converts a map of baked shapes to a zip archive with one binary record per entry, and back. Save
 * validates the names, marshals every shape, reads the archive it is about to replace, works out
 * the differences by digest, writes the new file and logs the differences last. Reading goes
 * through ReadBytes, which unpacks each entry and hands it to Unmarshal. Zip and record errors
 * leave ReadBytes as BakeError, and ReadOldArchive relies on that to recognise a damaged archive.
 */
#include "tools/world/dynamic/DynamicPersistenceUtils.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"
#include "engine/io/ZipArchive.h"
#include "engine/log/Log.h"
#include "grid/files/ColliderFile.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/common/FileBytes.h"
#include "tools/world/common/ProjectFolder.h"

namespace GridEditor {

namespace {

constexpr const char* kTooManyCubes = "cubeArrayLength != cubeArray.Length";
// Shapes are small; a record announcing more cells is refused before its
// columns are allocated.
constexpr std::size_t kMaxShapeCells = 1u << 22;

BakeError DuplicateKey(const std::string& name) {
    return BakeError("An item with the same key has already been added. Key: " + name);
}

// A shape's name becomes an entry name, which whoever unpacks the archive
// turns into a path: it must be a plain relative name of printable text.
void CheckEntryName(const std::string& name) {
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 names that are
    // not ASCII, would otherwise be negative and count as control characters.
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (control || !engine::IsSafeRelativePath(name))
        throw BakeError("shape " + engine::QuotedForMessage(name) +
                        ": its name cannot name an archive entry (a plain relative name without \"..\", "
                        "\"\\\", \":\" or control characters); rename the object");
}

// The archive a save replaces, for the change log. One that cannot be read
// as an archive would block every later save: it is moved aside as
// NAME.damaged, with a warning, and the save goes on as if there were none.
// A file that cannot be read at all still fails the save.
ColliderMap ReadOldArchive(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    // Kept outside the try block so that a failure to read the file ends the save instead of
    // causing the file to be renamed.
    const std::vector<std::uint8_t> bytes = ReadToolFile(file);
    try {
        return DynamicPersistenceUtils::ReadBytes(bytes, file.string());
    } catch (const BakeError& e) {
        std::filesystem::path aside = file;
        // Appends to the whole name, so dynamic.colliders becomes dynamic.colliders.damaged. The
        // rename replaces a file already there from an earlier save.
        aside += ".damaged";
        std::filesystem::rename(file, aside, ec);
        // The reader's message names the file and what is wrong with it.
        if (ec)
            throw BakeError(fmt::format("{}; it cannot be moved aside to {}: {}", e.what(), aside.string(),
                                        ec.message()));
        engine::Log::Warning(fmt::format("{}; moved it aside to {} and baking anew", e.what(), aside.string()));
        // With an empty map to compare against, the change log lists every shape as added.
        return {};
    }
}

}  // namespace

// Throws std::invalid_argument for a height that does not fit, which the baker turns into an error
// naming the shape.
std::int16_t DynamicPersistenceUtils::GetShortFromFloat(float value) {
    return Brisel::ColliderFile::EncodeHeight(value);
}

// Stored heights are hundredths: -150 becomes -1.5, and the largest value, 32767, becomes 327.67.
float DynamicPersistenceUtils::GetFloatFromShort(std::int16_t value) {
    return static_cast<float>(value) / 100.0f;
}

// Two digits are written per byte, so a byte of 10 gives 0A and an MD5 digest is always 32
// characters long.
std::string DynamicPersistenceUtils::toMd5(std::span<const std::uint8_t> data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw BakeError("MD5 digest failed");
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i)
        hex += fmt::format("{:02X}", digest[i]);
    return hex;
}

// Save runs both new shapes and those from the old archive through this method, so their digests
// compare like with like.
std::vector<std::uint8_t> DynamicPersistenceUtils::Marshal(const DynamicCollider& collider) {
    const CubeGrid<DynamicCube>& grid = collider.CubeArrayMap;
    // Checked before the casts below, which would silently wrap: 65536 columns would be stored as
    // 0.
    if (grid.countX < 0 || grid.countX > 65535 || grid.countZ < 0 || grid.countZ > 65535)
        throw BakeError(collider.Name + ": a grid of " + std::to_string(grid.countX) + " x " +
                        std::to_string(grid.countZ) + " cells cannot be stored");
    Brisel::ColliderFile::Header h;
    h.originOffsetIndexX = collider.OriginOffsetIndexX;
    h.originOffsetIndexZ = collider.OriginOffsetIndexZ;
    h.originOffsetY = collider.OriginOffsetY;
    h.step = collider.Step;
    h.countX = static_cast<std::uint16_t>(grid.countX);
    h.countZ = static_cast<std::uint16_t>(grid.countZ);
    std::vector<std::vector<Brisel::ColliderFile::StoredSlab>> columns;
    columns.reserve(grid.columns.size());
    for (const auto& column : grid.columns) {
        // Unmarshal reads a column's cube count from a single byte, so 255 is the most a column
        // can hold.
        if (column.size() > 255) throw BakeError(kTooManyCubes);
        auto& out = columns.emplace_back();
        out.reserve(column.size());
        // The 16-bit heights are passed on as they are; going through float could round them and
        // make an unchanged shape look modified.
        for (const DynamicCube& cube : column)
            out.push_back({cube._ShortTopY, cube._ShortBottomY});
    }
    return Brisel::ColliderFile::WriteStored(h, columns);
}

// Rebuilds a grid from one record, reading columns in the order of grid.columns, the same order in
// which Marshal passes them on. The name comes from the caller.
DynamicCollider DynamicPersistenceUtils::Unmarshal(Brisel::ByteReader& br, const std::string& name) {
    const Brisel::ColliderFile::Header h = Brisel::ColliderFile::ReadHeader(br);
    // Widened before multiplying, since 65535 x 65535 does not fit in an int. The check comes
    // before the grid is built, so a corrupt header cannot trigger a huge allocation.
    if (static_cast<std::size_t>(h.countX) * h.countZ > kMaxShapeCells)
        throw Brisel::GridLoadError(br.name() + ": " + std::to_string(h.countX) + " x " +
                                    std::to_string(h.countZ) + " cells are more than a shape may have");
    CubeGrid<DynamicCube> grid(h.countX, h.countZ);
    for (auto& column : grid.columns) {
        const std::uint8_t n = br.ReadByte();
        // Tests the announced count against the bytes left before any cube is read, so a truncated
        // record fails with the column's cube count in the message.
        if (static_cast<std::size_t>(n) * Brisel::ColliderFile::SLAB_RECORD_SIZE > br.Remaining())
            throw Brisel::GridLoadError(br.name() + ": a column of " + std::to_string(n) +
                                        " cubes runs past the end of the entry");
        column.reserve(n);
        for (int k = 0; k < n; ++k) {
            const std::int16_t top = br.ReadInt16();
            const std::int16_t bottom = br.ReadInt16();
            column.push_back(DynamicCube::FromRead(top, bottom));
        }
    }
    return DynamicCollider(name, h.step, h.originOffsetIndexX, h.originOffsetIndexZ, h.originOffsetY,
                           std::move(grid));
}

// All or nothing: the map is returned only after every entry has been decoded, and one bad entry
// or repeated name discards the rest.
ColliderMap DynamicPersistenceUtils::ReadBytes(std::span<const std::uint8_t> zipBytes,
                                               const std::string& archiveName) {
    ColliderMap map;
    try {
        auto archive = engine::Zip::Archive::FromView(zipBytes, archiveName);
        for (std::size_t i = 0; i < archive->EntryCount(); ++i) {
            const std::string name = archive->EntryName(i);
            const std::vector<std::uint8_t> data = archive->ReadEntry(i);
            // The reader is given both names so that its errors tell which entry of which archive
            // is at fault.
            Brisel::ByteReader br(data, archiveName + ": " + name);
            DynamicCollider shape = Unmarshal(br, name);
            if (!map.emplace(name, std::move(shape)).second) throw DuplicateKey(name);
        }
    } catch (const engine::Zip::Error& e) {
        throw BakeError(e.what());
    } catch (const Brisel::GridLoadError& e) {
        throw BakeError(e.what());
    }
    return map;
}

ColliderMap DynamicPersistenceUtils::Read(const std::string& savePath) {
    const std::filesystem::path file = ProjectFolder::Resolve(savePath);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    // The temporary byte vector lives until ReadBytes has returned, so the span over it stays
    // valid throughout.
    return ReadBytes(ReadToolFile(file), file.string());
}

void DynamicPersistenceUtils::Save(const std::string& savePath, const ColliderMap& colliderMap) {
    std::vector<const DynamicCollider*> shapes;
    shapes.reserve(colliderMap.size());
    for (const auto& [key, shape] : colliderMap) {
        // Entries are named by shape.Name and not by the map key, so it is the shape's own name
        // that has to pass.
        CheckEntryName(shape.Name);
        shapes.push_back(&shape);
    }
    // Sorting gives a fixed entry order whatever order the map iterates in, and puts equal names
    // side by side for the duplicate check that follows.
    std::sort(shapes.begin(), shapes.end(),
              [](const DynamicCollider* a, const DynamicCollider* b) { return a->Name < b->Name; });
    for (std::size_t i = 1; i < shapes.size(); ++i)
        if (shapes[i]->Name == shapes[i - 1]->Name) throw DuplicateKey(shapes[i]->Name);
    std::vector<engine::Zip::Entry> entries;
    entries.reserve(shapes.size());
    for (const DynamicCollider* shape : shapes)
        entries.push_back({shape->Name, Marshal(*shape), true});

    const std::filesystem::path file = ProjectFolder::Resolve(savePath);
    // Read only after all new records exist, so a shape that cannot be stored fails the save
    // before a damaged archive is moved aside.
    ColliderMap old = ReadOldArchive(file);
    std::vector<std::string> changes;
    for (const engine::Zip::Entry& entry : entries) {
        const std::string digest = toMd5(entry.data);
        if (auto it = old.find(entry.name); it != old.end()) {
            const std::string oldDigest = toMd5(Marshal(it->second));
            if (oldDigest != digest)
                changes.push_back("修改： " + entry.name + ". oldMd5 = " + oldDigest + ", newMd5 = " + digest);
            // Matched shapes are taken out, so what remains in old was deleted. With A and B in
            // the old archive and B and C in the new, C is logged as added, B is compared and A is
            // left over.
            old.erase(it);
        } else {
            changes.push_back("新增 : " + entry.name + ". newMd5 = " + digest);
        }
    }
    for (const auto& [name, shape] : old)
        changes.push_back("删除 : " + name + ". oldMd5 = " + toMd5(Marshal(shape)));

    // The changes are logged only after this succeeds, so the log never reports a save that did
    // not happen.
    engine::WriteFileAtomic(file, engine::Zip::Write(entries));
    for (const std::string& line : changes)
        engine::Log::Warning(line);
}

}  // namespace GridEditor
