/*
 * Reads and writes zip archives entirely in memory through libzip. Reading opens an archive over
 * the caller's bytes, finds an entry by name or walks them all by index, and inflates each wanted
 * entry through one shared routine that enforces the size cap. The open handle is held by a smart
 * pointer, so it is released when a read fails or a visitor throws. Bad input raises
 * GridLoadError, while failures in building an archive raise std::runtime_error.
 */
#include "grid/ZipArchive.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/app/Settings.h"
#include "engine/io/ZipEntryNames.h"
#include "grid/ByteReader.h"

namespace Brisel::Zip {

namespace {

// Discards instead of closing, because archives held this way are only read and have no changes to
// write back.
struct ArchiveClose {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveClose>;

Archive Open(std::span<const std::uint8_t> bytes, std::string_view archiveName) {
    // libzip takes no bytes at all for an archive without entries; a file
    // that is empty is no archive.
    if (bytes.empty())
        throw GridLoadError(fmt::format("{}: the archive cannot be read: the file is empty", archiveName));
    // From here until zip_error_fini the error object may own a message string, so each failure
    // path copies the text into a std::string before releasing it.
    zip_error_t error;
    zip_error_init(&error);
    // The final 0 tells libzip not to free the buffer. It is borrowed, not copied, so the caller's
    // bytes must outlive the returned Archive.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!src) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw GridLoadError(fmt::format("{}: cannot open the archive: {}", archiveName, text));
    }
    // On success the archive takes over src and frees it when discarded. Only a failed open leaves
    // it to be freed here.
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!za) {
        std::string text = zip_error_strerror(&error);
        zip_source_free(src);
        zip_error_fini(&error);
        throw GridLoadError(fmt::format("{}: the archive cannot be read: {}", archiveName, text));
    }
    zip_error_fini(&error);
    return Archive(za);
}

std::vector<std::uint8_t> Inflate(zip_t* za, zip_uint64_t index, std::string_view entryName,
                                  std::string_view archiveName) {
    zip_stat_t st;
    zip_stat_init(&st);
    // The valid bits say which fields libzip could fill in. Without the size bit st.size means
    // nothing, and both the cap test and the allocation depend on it.
    if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw GridLoadError(fmt::format("{}: entry [{}] has no size", archiveName, entryName));
    // An entry exactly at the limit still passes. The test must stay ahead of the allocation
    // below, which trusts the declared size.
    if (st.size > MaxInflatedSize())
        throw GridLoadError(fmt::format("{}: entry [{}] declares {} bytes, above the limit of {}",
                                        archiveName, entryName, st.size, MaxInflatedSize()));
    zip_file_t* f = zip_fopen_index(za, index, 0);
    if (!f)
        throw GridLoadError(
            fmt::format("{}: cannot open entry [{}]: {}", archiveName, entryName, zip_strerror(za)));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(st.size));
    std::size_t got = 0;
    // zip_fread may deliver less than was asked for, so reads are added up: an entry of 10 bytes
    // may come as 4 and then 6. A return of 0 before the buffer is full means the data ended early
    // and is an error just like a negative one. An empty entry skips the loop.
    while (got < out.size()) {
        const zip_int64_t n = zip_fread(f, out.data() + got, out.size() - got);
        if (n <= 0) {
            std::string text = n < 0 ? zip_file_strerror(f) : "end of data";
            zip_fclose(f);
            throw GridLoadError(fmt::format("{}: entry [{}] ends after {} of its {} bytes: {}", archiveName,
                                            entryName, got, out.size(), text));
        }
        got += static_cast<std::size_t>(n);
    }
    // One more read lets the stream reach its end, where the checksum is
    // verified: a stored entry whose sizes were stretched past its data
    // reads neighbouring bytes and fails here.
    std::uint8_t probe;
    if (zip_fread(f, &probe, 1) < 0) {
        std::string text = zip_file_strerror(f);
        zip_fclose(f);
        throw GridLoadError(fmt::format("{}: entry [{}] is damaged: {}", archiveName, entryName, text));
    }
    zip_fclose(f);
    return out;
}

// Names without the UTF-8 flag are taken as they are when the host's zip
// code page is UTF-8, otherwise libzip guesses (UTF-8 or CP437).
zip_flags_t NameFlags() {
    return engine::ZipEntryNames::DefaultIsUtf8() ? ZIP_FL_ENC_RAW : 0;
}

// The index of the entry named `name`, or -1. libzip's own lookup compares
// against the guessed names only, so raw names are searched entry by entry.
zip_int64_t Locate(zip_t* za, const std::string& name) {
    if (NameFlags() == 0) return zip_name_locate(za, name.c_str(), 0);
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // When a name occurs twice, the first one in archive order wins. Entries whose name cannot be
    // fetched are passed over here, whereas ForEachEntry throws on them.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* n = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (n && name == n) return i;
    }
    return -1;
}

}  // namespace

std::size_t MaxInflatedSize() {
    const std::int64_t v = engine::Settings::GetInt("grid.maxInflatedSize", DEFAULT_MAX_INFLATED_SIZE);
    // A negative setting becomes a cap of 0, which lets only empty entries through. Cast directly,
    // -1 would turn into a huge size_t and lift the limit.
    return v < 0 ? 0 : static_cast<std::size_t>(v);
}

std::vector<std::uint8_t> ReadEntry(std::span<const std::uint8_t> zipBytes, std::string_view entryName,
                                    std::string_view archiveName) {
    Archive za = Open(zipBytes, archiveName);
    // A string_view need not end in a null character, which libzip's C-string lookup relies on,
    // hence the copy.
    const std::string name(entryName);
    const zip_int64_t index = Locate(za.get(), name);
    if (index < 0) throw GridLoadError(fmt::format("{}: no entry named [{}]", archiveName, entryName));
    return Inflate(za.get(), static_cast<zip_uint64_t>(index), entryName, archiveName);
}

std::vector<std::uint8_t> EntryReader::ReadAll() {
    // The handle belongs to the running ForEachEntry, so a reader must not be kept or used after
    // its callback returns. Each call inflates the entry again, since nothing is cached.
    return Inflate(static_cast<zip_t*>(archive_), index_, name_, archiveName_);
}

void ForEachEntry(std::span<const std::uint8_t> zipBytes, std::string_view archiveName,
                  const std::function<void(const std::string&, EntryReader&)>& onEntry) {
    Archive za = Open(zipBytes, archiveName);
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(za.get(), static_cast<zip_uint64_t>(i), NameFlags());
        if (!name) throw GridLoadError(fmt::format("{}: entry {} has no name", archiveName, i));
        EntryReader reader(za.get(), static_cast<std::uint64_t>(i), name, std::string(archiveName));
        onEntry(reader.name(), reader);
    }
}

std::vector<std::uint8_t> Write(const std::vector<Entry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty, growable buffer source that libzip writes the finished archive into.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) throw std::runtime_error("zip writer: no buffer");
    // zip_close drops the archive's own reference to the buffer. This extra one keeps the written
    // bytes alive so they can be read back afterwards.
    zip_source_keep(buffer);
    zip_t* za = zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!za) {
        zip_source_free(buffer);
        throw std::runtime_error("zip writer: cannot start an archive");
    }
    // Always throws, so no caller continues past it. The message is copied first because it
    // belongs to za, which the next line destroys.
    auto fail = [&](const std::string& what) {
        std::string text = what + ": " + zip_strerror(za);
        zip_discard(za);
        zip_source_free(buffer);
        throw std::runtime_error("zip writer: " + text);
    };
    for (const Entry& e : entries) {
        // Only borrows the entry's data. libzip reads and compresses it during zip_close, so
        // entries must stay unchanged until then.
        zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        if (!src) fail("entry " + e.name);
        // Once added, src belongs to the archive; after a failure it is still ours and must be
        // freed. No overwrite flag is passed, so a repeated entry name fails here.
        const zip_int64_t index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            fail("entry " + e.name);
        }
        if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index),
                                     e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0)
            fail("compression of " + e.name);
    }
    // The archive is actually produced here. Success frees za, while failure leaves it valid,
    // which is why fail can still ask it for the error.
    if (zip_close(za) != 0) fail("close");
    std::vector<std::uint8_t> out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
        out.resize(static_cast<std::size_t>(st.size));
        const zip_int64_t n = zip_source_read(buffer, out.data(), out.size());
        zip_source_close(buffer);
        // A short or failed read clears the output, so it meets the same exception below as a
        // buffer that could not be opened.
        if (n < 0 || static_cast<std::size_t>(n) != out.size()) out.clear();
    }
    zip_source_free(buffer);
    if (out.empty()) throw std::runtime_error("zip writer: cannot read the archive back");
    return out;
}

}  // namespace Brisel::Zip
