/*
 * Reads zip archives through libzip, with a second route that inflates a whole deflated entry
 * through libdeflate, and writes archives into memory. An Archive and the EntryStreams it opens
 * share one State, which owns the libzip handle and lists the open streams. An entry's declared
 * size is compared with the archive's limit before its data is opened; chunked streams also count
 * the bytes they really produce. Read failures surface as Error with the archive's name in front.
 */
#include "engine/io/ZipArchive.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/io/ZipEntryNames.h"
#include "engine/text/Ascii.h"

namespace engine::Zip {

// Held by the Archive and by each of its streams, so a stream may outlive the Archive object: the
// handle is closed by then, but the list it must leave still exists.
struct Archive::State {
    zip_t* za = nullptr;                // Null once closed.
    std::vector<std::uint8_t> owned;    // The bytes of a FromBytes archive.
    std::vector<EntryStream*> streams;  // Streams open on the handle.

    void Close() {
        // Entry handles first: libzip frees them with the archive, and a
        // stream must not touch them afterwards.
        for (EntryStream* s : std::vector<EntryStream*>(streams))
            s->CloseFile();
        streams.clear();
        if (za) zip_discard(za);
        za = nullptr;
        // Only after the discard, because the libzip source points into these bytes and holds no
        // copy. clear alone would keep the capacity, hence the shrink_to_fit.
        owned.clear();
        owned.shrink_to_fit();
    }
    ~State() { Close(); }
};

namespace {

// Names without the UTF-8 flag are taken as they are when the host's zip
// code page is UTF-8, otherwise libzip guesses (UTF-8 or CP437).
zip_flags_t NameFlags() {
    return ZipEntryNames::DefaultIsUtf8() ? ZIP_FL_ENC_RAW : 0;
}

// On success the archive takes over src. On failure it still belongs to this function, which frees
// it before throwing. The error text is copied first, since it may live inside the error object
// that zip_error_fini empties.
zip_t* OpenSource(zip_source_t* src, const std::string& name) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!za) {
        std::string text = zip_error_strerror(&error);
        zip_source_free(src);
        zip_error_fini(&error);
        throw Error(fmt::format("{}: damaged archive, it cannot be read: {}", name, text));
    }
    zip_error_fini(&error);
    return za;
}

}  // namespace

// A negative setting becomes 0, a limit that refuses every entry declaring at least one byte and
// lets empty ones through.
std::size_t MaxInflatedSize() {
    const std::int64_t v = GetSetting<"zip.maxInflatedSize">();
    return v < 0 ? 0 : static_cast<std::size_t>(v);
}

// ---- Archive ----

Archive::Archive(std::shared_ptr<State> state, std::string name)
    : state_(std::move(state)), name_(std::move(name)), maxInflatedSize_(MaxInflatedSize()) {}

// Closes the handle even when streams still share the state; reading on from libzip through them
// then throws.
Archive::~Archive() {
    Close();
}

namespace {

zip_source_t* BufferSource(std::span<const std::uint8_t> bytes, const std::string& name) {
    // libzip takes no bytes for a new, empty archive; read-only, it is no archive at all.
    if (bytes.empty()) throw Error(fmt::format("{}: damaged archive, it cannot be read: no bytes", name));
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to take over the memory. It keeps the pointer, so the bytes must stay
    // alive and in place until the archive is closed.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!src) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw Error(fmt::format("{}: cannot open the archive: {}", name, text));
    }
    zip_error_fini(&error);
    return src;
}

}  // namespace

std::unique_ptr<Archive> Archive::FromBytes(std::vector<std::uint8_t> bytes, std::string name) {
    auto state = std::make_shared<State>();
    // Moved into the state before the source is made, so that the source points at the bytes'
    // final place and they live as long as the handle.
    state->owned = std::move(bytes);
    state->za = OpenSource(BufferSource(state->owned, name), name);
    return std::unique_ptr<Archive>(new Archive(std::move(state), std::move(name)));
}

// Copies nothing: the caller must keep the bytes alive and unchanged until the archive is closed.
std::unique_ptr<Archive> Archive::FromView(std::span<const std::uint8_t> bytes, std::string name) {
    auto state = std::make_shared<State>();
    state->za = OpenSource(BufferSource(bytes, name), name);
    return std::unique_ptr<Archive>(new Archive(std::move(state), std::move(name)));
}

std::unique_ptr<Archive> Archive::FromFile(const std::filesystem::path& path, std::string name) {
    if (name.empty()) name = path.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw Error(fmt::format("{}: cannot open the archive: no such file", name));
    // If the size cannot be read, file_size returns the largest value and not 0, so the path goes
    // on to libzip, which reports its own reason.
    if (std::filesystem::file_size(path, ec) == 0)
        throw Error(fmt::format("{}: damaged archive, it cannot be read: the file is empty", name));
    zip_error_t error;
    zip_error_init(&error);
    // Start 0 and length -1 mean the whole file.
    zip_source_t* src = zip_source_file_create(path.c_str(), 0, -1, &error);
    if (!src) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw Error(fmt::format("{}: cannot open the archive: {}", name, text));
    }
    zip_error_fini(&error);
    auto state = std::make_shared<State>();
    state->za = OpenSource(src, name);
    return std::unique_ptr<Archive>(new Archive(std::move(state), std::move(name)));
}

void Archive::Close() {
    if (state_) state_->Close();
}

bool Archive::IsOpen() const {
    return state_ && state_->za;
}

// Guards the methods that take an index. The closed state is tested first, because EntryCount is 0
// after Close and the second message would then blame the index.
void Archive::CheckIndex(std::size_t index) const {
    if (!IsOpen()) throw Error(fmt::format("{}: the archive is closed", name_));
    if (index >= EntryCount())
        throw Error(fmt::format("{}: no entry at position {} (the archive has {})", name_, index, EntryCount()));
}

std::size_t Archive::EntryCount() const {
    if (!IsOpen()) return 0;
    const zip_int64_t n = zip_get_num_entries(state_->za, 0);
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}

std::string Archive::EntryName(std::size_t index) const {
    CheckIndex(index);
    const char* n = zip_get_name(state_->za, index, NameFlags());
    if (!n) throw Error(fmt::format("{}: entry {} has no name", name_, index));
    return n;
}

// The size is what the archive claims, not what its data holds, so callers compare it with the
// limit before they allocate. libzip marks which fields it filled in, and st.size means nothing
// without ZIP_STAT_SIZE.
std::uint64_t Archive::DeclaredSize(std::size_t index) const {
    CheckIndex(index);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(state_->za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw Error(fmt::format("{}: entry [{}] has no size", name_, EntryName(index)));
    return st.size;
}

// Walks the entries in order, so the lowest index wins when a name occurs twice. It reads names
// with the same flags as EntryName, which keeps a listed name findable. Each call scans from the
// start; entries without a name are skipped.
std::optional<std::size_t> Archive::FindEntry(std::string_view entryName, bool ignoreCase) const {
    if (!IsOpen()) throw Error(fmt::format("{}: the archive is closed", name_));
    const std::size_t count = EntryCount();
    for (std::size_t i = 0; i < count; ++i) {
        const char* n = zip_get_name(state_->za, i, NameFlags());
        if (!n) continue;
        if (ignoreCase ? EqualNoCase(n, entryName) : entryName == n) return i;
    }
    return std::nullopt;
}

std::vector<std::uint8_t> Archive::ReadEntry(std::size_t index) const {
    const std::uint64_t size = DeclaredSize(index);
    const std::string entry = EntryName(index);
    // Refused before the buffer is allocated: under a limit of 4096, an entry declaring 5000 bytes
    // costs no memory.
    if (size > maxInflatedSize_)
        throw Error(fmt::format("{}: entry [{}] declares {} bytes, above the limit of {}", name_, entry, size,
                                maxInflatedSize_));
    zip_file_t* f = zip_fopen_index(state_->za, index, 0);
    if (!f) throw Error(fmt::format("{}: cannot open entry [{}]: {}", name_, entry, zip_strerror(state_->za)));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size));
    std::size_t got = 0;
    // zip_fread may return fewer bytes than asked, so the loop runs until the buffer is full. A
    // result of 0 before that means the data is shorter than declared.
    while (got < out.size()) {
        const zip_int64_t n = zip_fread(f, out.data() + got, out.size() - got);
        if (n <= 0) {
            // Copied before zip_fclose, because the error text belongs to the entry handle.
            std::string text = n < 0 ? zip_file_strerror(f) : "end of data";
            zip_fclose(f);
            throw Error(fmt::format("{}: entry [{}] ends after {} of its {} bytes: {}", name_, entry, got,
                                    out.size(), text));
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
        throw Error(fmt::format("{}: entry [{}] is damaged: {}", name_, entry, text));
    }
    zip_fclose(f);
    return out;
}

std::unique_ptr<EntryStream> Archive::OpenEntry(std::size_t index) const {
    const std::uint64_t size = DeclaredSize(index);
    std::string entry = EntryName(index);
    if (size > maxInflatedSize_)
        throw Error(fmt::format("{}: entry [{}] declares {} bytes, above the limit of {}", name_, entry, size,
                                maxInflatedSize_));
    zip_file_t* f = zip_fopen_index(state_->za, index, 0);
    if (!f) throw Error(fmt::format("{}: cannot open entry [{}]: {}", name_, entry, zip_strerror(state_->za)));
    // The stream gets its own copies of the limit and the names, so it does not depend on the
    // Archive object for them.
    return std::unique_ptr<EntryStream>(new EntryStream(state_, f, size, maxInflatedSize_, name_, std::move(entry)));
}

// Opens an entry so that its first chunk is the complete content. Entries that do not suit this
// fall back to OpenEntry, so callers get a working stream either way and read both kinds alike.
std::unique_ptr<EntryStream> Archive::OpenEntryWhole(std::size_t index) const {
    const std::uint64_t size = DeclaredSize(index);
    zip_stat_t st;
    zip_stat_init(&st);
    // All four fields must be marked valid before they are used. For a declared size of 8000 the
    // compressed size may reach 8000 + 1000 + 1024 = 10024; above that the entry is streamed,
    // which bounds the raw buffer InflateWhole allocates.
    const zip_uint64_t want = ZIP_STAT_COMP_METHOD | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
    // Anything but a plain deflated entry of a sane size streams as usual
    // (deflate never grows data by more than a few bytes per block).
    if (zip_stat_index(state_->za, index, 0, &st) != 0 || (st.valid & want) != want ||
        st.comp_method != ZIP_CM_DEFLATE || st.encryption_method != ZIP_EM_NONE || size == 0 ||
        st.comp_size > size + size / 8 + 1024)
        return OpenEntry(index);
    std::string entry = EntryName(index);
    if (size > maxInflatedSize_)
        throw Error(fmt::format("{}: entry [{}] declares {} bytes, above the limit of {}", name_, entry, size,
                                maxInflatedSize_));
    // With ZIP_FL_COMPRESSED libzip returns the raw deflate data and leaves both inflating and the
    // checksum to InflateWhole.
    zip_file_t* f = zip_fopen_index(state_->za, index, ZIP_FL_COMPRESSED);
    if (!f) throw Error(fmt::format("{}: cannot open entry [{}]: {}", name_, entry, zip_strerror(state_->za)));
    std::unique_ptr<EntryStream> stream(
        new EntryStream(state_, f, size, maxInflatedSize_, name_, std::move(entry)));
    stream->wholeRead_ = true;
    stream->compressedSize_ = st.comp_size;
    stream->crc_ = st.crc;
    // The constructor allocated this buffer for chunked reading, which a whole read never does.
    stream->chunk_.clear();
    stream->chunk_.shrink_to_fit();
    return stream;
}

// ---- EntryStream ----

EntryStream::EntryStream(std::shared_ptr<Archive::State> state, void* file, std::uint64_t declaredSize,
                         std::size_t cap, std::string archiveName, std::string entryName)
    : state_(std::move(state)),
      file_(file),
      chunk_(kChunkSize),
      declaredSize_(declaredSize),
      cap_(cap),
      archiveName_(std::move(archiveName)),
      entryName_(std::move(entryName)) {
    // Registered so that State::Close can close this entry handle before the archive handle goes.
    state_->streams.push_back(this);
}

// Leaves the list as well as closing the handle; otherwise a later State::Close would call into a
// destroyed stream.
EntryStream::~EntryStream() {
    CloseFile();
    auto& list = state_->streams;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// May be called repeatedly, since a null file_ makes it do nothing. NextChunk takes a null file_
// as a sign that libzip can no longer be read.
void EntryStream::CloseFile() {
    if (file_) zip_fclose(static_cast<zip_file_t*>(file_));
    file_ = nullptr;
}

// Collects the compressed bytes, inflates them in one call into a buffer of the declared size and
// compares the checksum. The span points into whole_, so it holds until the next NextChunk call or
// the end of the stream.
std::span<const std::uint8_t> EntryStream::InflateWhole() {
    auto* f = static_cast<zip_file_t*>(file_);
    // The raw data; its size was checked against the declared size.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(compressedSize_));
    std::size_t got = 0;
    while (got < raw.size()) {
        const zip_int64_t n = zip_fread(f, raw.data() + got, raw.size() - got);
        if (n < 0) {
            std::string text = zip_file_strerror(f);
            CloseFile();
            throw Error(fmt::format("{}: entry [{}] is damaged after 0 bytes: {}", archiveName_, entryName_, text));
        }
        // An early end is not judged here; the decompressor receives just the bytes that arrived.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // libzip is finished with at this point. The result lives in the stream's own memory, so
    // closing the archive later does not disturb it.
    CloseFile();
    const auto size = static_cast<std::size_t>(declaredSize_);
    whole_.reset(new std::uint8_t[size]);  // not cleared: every byte is written or the read fails
    // Its destructor frees the decompressor on every way out, including the throws below.
    struct Decompressor {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        ~Decompressor() {
            if (d) libdeflate_free_decompressor(d);
        }
    } dec;
    if (!dec.d) throw Error(fmt::format("{}: entry [{}]: no memory to inflate it", archiveName_, entryName_));
    std::size_t out = 0;
    const libdeflate_result r = libdeflate_deflate_decompress(dec.d, raw.data(), got, whole_.get(), size, &out);
    // Drops the buffer and marks the stream ended before throwing, so a later NextChunk returns an
    // empty span and does not inflate again.
    auto fail = [&](const std::string& message) {
        whole_.reset();
        ended_ = true;
        throw Error(message);
    };
    if (r == LIBDEFLATE_SHORT_OUTPUT)
        fail(fmt::format("{}: entry [{}] ends after {} of its {} bytes", archiveName_, entryName_, out, size));
    if (r == LIBDEFLATE_INSUFFICIENT_SPACE)
        fail(fmt::format("{}: entry [{}] is damaged after {} bytes: it holds more than it declares", archiveName_,
                         entryName_, size));
    if (r != LIBDEFLATE_SUCCESS)
        fail(fmt::format("{}: entry [{}] is damaged: its deflate data is invalid", archiveName_, entryName_));
    if (libdeflate_crc32(0, whole_.get(), size) != crc_)
        fail(fmt::format("{}: entry [{}] is damaged after {} bytes: CRC error", archiveName_, entryName_, size));
    inflated_ = size;
    return {whole_.get(), size};
}

// An empty span means the end, and further calls keep returning it. A whole read gives everything
// on the first call and frees it on the second. A chunked read reuses chunk_, so each span is
// overwritten by the next call.
std::span<const std::uint8_t> EntryStream::NextChunk() {
    if (ended_) return {};
    if (wholeRead_) {
        if (whole_) {
            // The end: the entry was handed out whole.
            whole_.reset();
            ended_ = true;
            return {};
        }
        if (!file_)
            throw Error(fmt::format("{}: entry [{}] read after the archive was closed", archiveName_, entryName_));
        return InflateWhole();
    }
    if (!file_) throw Error(fmt::format("{}: entry [{}] read after the archive was closed", archiveName_, entryName_));
    auto* f = static_cast<zip_file_t*>(file_);
    const zip_int64_t n = zip_fread(f, chunk_.data(), chunk_.size());
    if (n < 0) {
        std::string text = zip_file_strerror(f);
        CloseFile();
        throw Error(fmt::format("{}: entry [{}] is damaged after {} bytes: {}", archiveName_, entryName_, inflated_,
                                text));
    }
    if (n == 0) {
        // Set before the length test, so a short entry throws once and later calls report the end.
        ended_ = true;
        CloseFile();
        if (inflated_ != declaredSize_)
            throw Error(fmt::format("{}: entry [{}] ends after {} of its {} bytes", archiveName_, entryName_,
                                    inflated_, declaredSize_));
        return {};
    }
    inflated_ += static_cast<std::uint64_t>(n);
    // The declared size passed the limit at opening, so only counting real bytes catches an entry
    // that holds more than it declares. It is stopped within one chunk of the limit.
    if (inflated_ > cap_) {
        CloseFile();
        throw Error(fmt::format("{}: entry [{}] inflates past the limit of {} bytes", archiveName_, entryName_, cap_));
    }
    return {chunk_.data(), static_cast<std::size_t>(n)};
}

// Copies from the current chunk and fetches the next when that is used up, so a result below n
// means the entry ended. With chunks of 10 bytes, a first Read of 6 leaves 4, and a second takes
// those 4 plus 2 of the next chunk. Do not call NextChunk directly in between: it would replace
// the bytes still waiting here.
std::size_t EntryStream::Read(void* dst, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(dst);
    std::size_t done = 0;
    while (done < n) {
        if (readPos_ == readEnd_) {
            const auto chunk = NextChunk();
            if (chunk.empty()) break;
            readBase_ = chunk.data();
            readPos_ = 0;
            readEnd_ = chunk.size();
        }
        const std::size_t take = std::min(n - done, readEnd_ - readPos_);
        std::memcpy(out + done, readBase_ + readPos_, take);
        readPos_ += take;
        done += take;
    }
    return done;
}

// ---- Helpers over bytes in memory ----

std::vector<std::uint8_t> ReadEntry(std::span<const std::uint8_t> zipBytes, std::string_view entryName,
                                    std::string_view archiveName, std::size_t maxInflatedSize) {
    // A view is enough, because the archive ends with this call and the returned vector has its
    // own bytes.
    auto archive = Archive::FromView(zipBytes, std::string(archiveName));
    archive->SetMaxInflatedSize(maxInflatedSize);
    const auto index = archive->FindEntry(entryName);
    if (!index) throw Error(fmt::format("{}: no entry named [{}]", archiveName, entryName));
    return archive->ReadEntry(*index);
}

void ForEachEntry(std::span<const std::uint8_t> zipBytes, std::string_view archiveName,
                  const std::function<void(const std::string&, EntryReader&)>& onEntry,
                  std::size_t maxInflatedSize) {
    auto archive = Archive::FromView(zipBytes, std::string(archiveName));
    archive->SetMaxInflatedSize(maxInflatedSize);
    const std::size_t count = archive->EntryCount();
    for (std::size_t i = 0; i < count; ++i) {
        // The reader lasts for one turn of the loop and the archive for this call, so onEntry must
        // not keep a reference to the reader. An exception from onEntry ends the walk.
        EntryReader reader(*archive, i, archive->EntryName(i));
        onEntry(reader.name(), reader);
    }
}

std::vector<std::uint8_t> Write(const std::vector<Entry>& entries) {
    // libzip writes nothing for an archive without entries; the format's
    // answer is a lone end-of-central-directory record.
    if (entries.empty()) {
        std::vector<std::uint8_t> empty(22, 0);
        empty[0] = 0x50, empty[1] = 0x4B, empty[2] = 0x05, empty[3] = 0x06;
        return empty;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) throw Error("zip writer: no buffer");
    // The archive takes over one reference and gives it up when it closes. This extra one keeps
    // the buffer alive, so that the finished bytes can be read back below.
    zip_source_keep(buffer);
    zip_t* za = zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!za) {
        zip_source_free(buffer);
        throw Error("zip writer: cannot start an archive");
    }
    auto fail = [&](const std::string& what) {
        // Copied before zip_discard, which destroys the archive that owns the text. The discard
        // gives up the archive's reference to the buffer and the next line gives up the extra one.
        std::string text = what + ": " + zip_strerror(za);
        zip_discard(za);
        zip_source_free(buffer);
        throw Error("zip writer: " + text);
    };
    for (const Entry& e : entries) {
        // libzip keeps only a pointer to the data, so entries must stay unchanged until zip_close
        // has run.
        zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        if (!src) fail("entry " + e.name);
        const zip_int64_t index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds.
            zip_source_free(src);
            fail("entry " + e.name);
        }
        if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                     0) != 0)
            fail("compression of " + e.name);
    }
    // The entries are read, compressed and written into the buffer here, not when they are added.
    // If this fails the archive handle is still valid, so fail can discard it.
    if (zip_close(za) != 0) fail("close");
    std::vector<std::uint8_t> out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
        out.resize(static_cast<std::size_t>(st.size));
        const zip_int64_t n = zip_source_read(buffer, out.data(), out.size());
        zip_source_close(buffer);
        // A short read empties the result, so each failure to read back ends in the one check
        // below. An archive with entries is never empty, which makes empty a usable sign of
        // failure.
        if (n < 0 || static_cast<std::size_t>(n) != out.size()) out.clear();
    }
    zip_source_free(buffer);
    if (out.empty()) throw Error("zip writer: cannot read the archive back");
    return out;
}

}  // namespace engine::Zip
