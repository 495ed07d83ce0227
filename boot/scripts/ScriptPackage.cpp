/*
 * Turns script package bytes into named entries of unscrambled deflate data, and builds such
 * packages from module sources. Parse walks the bytes with a Reader, checks every stated size
 * before taking what it covers, and leaves inflation to a later Inflate or InflateInto call. Write
 * emits the same fields in the same order, deflating each source before scrambling it. The key and
 * the size cap come from the settings unless the caller passes them in. The only state kept
 * between calls is one compressor and one decompressor per thread.
 */
#include "boot/scripts/ScriptPackage.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/io/SafePath.h"
#include "engine/text/Ascii.h"
#include "engine/text/Escapes.h"

namespace ScriptPackage {

namespace {

// Two digits make one byte, high digit first: "1f" gives 1 * 16 + 15 = 31. A bad digit stops the
// loop with the earlier bytes already written, so key is usable only when this returns true.
bool ParseKey(std::string_view text, Key& key) {
    if (text.size() != 16) return false;
    for (std::size_t i = 0; i < 8; ++i) {
        int hi = engine::HexDigitValue(text[2 * i]);
        int lo = engine::HexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        key[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return true;
}

// Reads the fields of a package, every size checked against what is left.
class Reader {
public:
    // Keeps a view, not a copy, so the package bytes must outlive the reader and every span that
    // Take returns.
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The subtraction cannot wrap as long as pos_ stays within the package; Int32 and VarUInt see
    // to that themselves, while Take leaves it to its caller.
    std::size_t left() const { return bytes_.size() - pos_; }

    // Little-endian whatever the host's byte order. On false nothing is consumed and out is
    // untouched. The bytes ff ff ff ff come out as -1, so callers have to check the sign of counts
    // and sizes.
    bool Int32(std::int32_t& out) {
        if (left() < 4) return false;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        out = static_cast<std::int32_t>(v);
        return true;
    }

    // 7 bits a byte, low group first; at most 5 bytes and 32 bits.
    enum class VarResult { Ok, Short, TooLong };
    // The bytes ac 02 give 0x2c + (2 << 7) = 300. Five groups can carry 35 bits, which is why the
    // value is gathered in 64 bits and compared with the 32-bit limit at the end. A fifth byte
    // that still has its high bit set ends the loop as TooLong.
    VarResult VarUInt(std::uint64_t& out) {
        out = 0;
        for (int i = 0; i < 5; ++i) {
            if (left() < 1) return VarResult::Short;
            std::uint8_t b = bytes_[pos_++];
            out |= static_cast<std::uint64_t>(b & 0x7f) << (7 * i);
            if ((b & 0x80) == 0) return out > 0xffffffffu ? VarResult::TooLong : VarResult::Ok;
        }
        return VarResult::TooLong;
    }

    // Makes no check of its own: n must already have been compared with left(). The result points
    // into the package.
    std::span<const std::uint8_t> Take(std::size_t n) {
        auto s = bytes_.subspan(pos_, n);
        pos_ += n;
        return s;
    }

private:
    std::span<const std::uint8_t> bytes_;  // The whole package.
    std::size_t pos_ = 0;                  // Next byte to read.
};

// Owns its libdeflate handle and frees it when destroyed, so it must not be copied. Deflate keeps
// one per thread because a handle cannot serve two threads at once. Level 12 is libdeflate's
// strongest and slowest.
struct Compressor {
    libdeflate_compressor* c = libdeflate_alloc_compressor(12);
    ~Compressor() { libdeflate_free_compressor(c); }
};

struct Decompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Decompressor() { libdeflate_free_decompressor(d); }
};

// out = in XOR key, eight bytes at a time: one pass over the entry.
void UnscrambleCopy(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, const Key& key) {
    // Key and data are both loaded in the host's byte order, so each byte still meets its own key
    // byte on any machine.
    std::uint64_t word = 0;
    std::memcpy(&word, key.data(), 8);
    std::size_t i = 0;
    for (; i + 8 <= in.size(); i += 8) {
        std::uint64_t v;
        std::memcpy(&v, in.data() + i, 8);
        v ^= word;
        std::memcpy(out.data() + i, &v, 8);
    }
    // The last 0 to 7 bytes. i is a multiple of 8 here, so the key starts over at key[0]: of 19
    // bytes, the loop above does 0 to 15 and this one does 16 to 18 with key[0] to key[2].
    for (; i < in.size(); ++i)
        out[i] = in[i] ^ key[i % 8];
}

void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

// Gives only the length of the text, so a message that says 16 characters means that one of them
// is not a hexadecimal digit.
std::string EncryptSeedProblem() {
    Key key{};
    const std::string text = engine::GetSetting<"boot.encryptSeed">();
    if (ParseKey(text, key)) return {};
    return fmt::format("setting {} is not 16 hexadecimal digits (it has {} characters)", kEncryptSeedSetting,
                       text.size());
}

Key EncryptSeed() {
    Key key{};
    const std::string text = engine::GetSetting<"boot.encryptSeed">();
    if (!ParseKey(text, key)) throw KeySettingError(EncryptSeedProblem());
    return key;
}

// A cap outside 1 to INT32_MAX falls back to the default instead of failing as a bad key does. The
// upper limit matches the int32 field in which a package states the size.
std::int64_t MaxModuleSize() {
    std::int64_t cap = engine::GetSetting<"boot.maxModuleBytes">();
    return cap > 0 && cap <= INT32_MAX ? cap : kDefaultMaxModuleSize;
}

void Encrypt(std::span<std::uint8_t> data, const Key& key) {
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] ^= key[i % 8];
}

// Empty data returns before the key setting is read, so a malformed setting does not throw here
// when there is nothing to scramble.
void Encrypt(std::span<std::uint8_t> data) {
    if (data.empty()) return;
    Encrypt(data, EncryptSeed());
}

std::vector<Entry> Parse(std::span<const std::uint8_t> bytes) {
    return Parse(bytes, EncryptSeed(), MaxModuleSize());
}

std::vector<Entry> Parse(std::span<const std::uint8_t> bytes, const Key& key, std::int64_t maxModuleSize) {
    Reader r(bytes);
    std::int32_t count = 0;
    if (!r.Int32(count))
        throw PackageParseError(fmt::format("package of {} bytes has no entry count", bytes.size()));
    std::vector<Entry> entries;
    // The whole file must be the package: anything after the declared
    // entries (or after an empty count) means it is not one, so garbage
    // can neither pass as an empty package nor hide behind valid entries.
    auto checkEnd = [&] {
        if (r.left() != 0)
            throw PackageParseError(fmt::format("{} bytes follow the {} declared entries", r.left(),
                                                count < 0 ? 0 : count));
    };
    // A negative count is treated like zero: the package is empty, provided its four count bytes
    // are all there is.
    if (count <= 0) {
        checkEnd();
        return entries;
    }
    // The smallest entry is 9 bytes (1-byte name length, empty name, two sizes).
    if (static_cast<std::uint64_t>(count) > r.left() / 9)
        throw PackageParseError(
            fmt::format("entry count {} exceeds the {} bytes of the package", count, bytes.size()));
    // The check above has limited count to one entry per 9 remaining bytes, so a small file with a
    // huge count cannot cause a huge allocation.
    entries.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        // Builds the exception and leaves the throw to the caller. An empty name, whether not read
        // yet or really empty, is reported by the entry's index alone.
        auto fail = [&](std::string_view what, const std::string& name) {
            return PackageParseError(
                name.empty() ? fmt::format("entry {}: {}", i, what)
                             : fmt::format("entry {} ({}): {}", i, engine::QuotedForMessage(name), what));
        };
        Entry e;
        std::uint64_t nameLength = 0;
        switch (r.VarUInt(nameLength)) {
            case Reader::VarResult::Ok:
                break;
            case Reader::VarResult::Short:
                throw fail("the name length runs past the end", "");
            case Reader::VarResult::TooLong:
                throw fail("the name length is longer than 5 bytes or 32 bits", "");
        }
        if (nameLength > r.left())
            throw fail(fmt::format("name length {} exceeds the {} bytes left", nameLength, r.left()), "");
        auto nameBytes = r.Take(static_cast<std::size_t>(nameLength));
        e.name.assign(nameBytes.begin(), nameBytes.end());
        std::int32_t dataLength = 0;
        if (!r.Int32(e.originalSize) || !r.Int32(dataLength))
            throw fail("the sizes run past the end", e.name);
        if (e.originalSize < 0 || e.originalSize > maxModuleSize)
            throw fail(fmt::format("inflated size {} is outside 0 to {}", e.originalSize, maxModuleSize),
                       e.name);
        if (dataLength < 0 || static_cast<std::uint64_t>(dataLength) > r.left())
            throw fail(fmt::format("data length {} exceeds the {} bytes left", dataLength, r.left()), e.name);
        // A data length of 0 is accepted here; whether it suits the stated size only shows when
        // the entry is inflated.
        auto data = r.Take(static_cast<std::size_t>(dataLength));
        e.data.resize(data.size());
        UnscrambleCopy(data, e.data, key);
        entries.push_back(std::move(e));
    }
    checkEnd();
    return entries;
}

std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> source) {
    thread_local Compressor compressor;
    // The bound is the worst case for this source size, so the compressor always has room, and n
    // is the real length to cut the buffer to.
    std::vector<std::uint8_t> out(libdeflate_deflate_compress_bound(compressor.c, source.size()));
    std::size_t n =
        libdeflate_deflate_compress(compressor.c, source.data(), source.size(), out.data(), out.size());
    out.resize(n);
    return out;
}

std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> data, std::int32_t originalSize) {
    // Tested before the cast below, which would turn -1 into an enormous buffer size.
    if (originalSize < 0) throw InflateError(fmt::format("negative inflated size {}", originalSize));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(originalSize));
    InflateInto(data, out);
    return out;
}

void InflateInto(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
    // An empty source may be stored as an empty stream as well as a real one.
    if (data.empty() && out.empty()) return;
    thread_local Decompressor decompressor;
    // Passing &actual lets libdeflate accept a stream that ends early, so the size has to be
    // compared afterwards: 3 bytes against a stated 5 is reported with both numbers.
    std::size_t actual = 0;
    libdeflate_result rc = libdeflate_deflate_decompress(decompressor.d, data.data(), data.size(), out.data(),
                                                         out.size(), &actual);
    switch (rc) {
        case LIBDEFLATE_SUCCESS:
            if (actual != out.size())
                throw InflateError(
                    fmt::format("inflates to {} bytes, not the stated {}", actual, out.size()));
            return;
        case LIBDEFLATE_INSUFFICIENT_SPACE:
            throw InflateError(fmt::format("inflates to more than the stated {} bytes", out.size()));
        default:
            throw InflateError("the deflate stream is corrupt");
    }
}

std::vector<std::uint8_t> Write(const std::vector<Source>& sources, const Key& key) {
    std::vector<std::uint8_t> out;
    PutInt32(out, static_cast<std::int32_t>(sources.size()));
    for (const Source& s : sources) {
        std::uint64_t n = s.name.size();
        // A do loop, so that an empty name still writes its one length byte, 0. A length of 300 is
        // written as ac 02, the form VarUInt reads back.
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            out.push_back(n ? (b | 0x80) : b);
        } while (n);
        out.insert(out.end(), s.name.begin(), s.name.end());
        auto src = std::span(reinterpret_cast<const std::uint8_t*>(s.text.data()), s.text.size());
        std::vector<std::uint8_t> data = Deflate(src);
        // Scrambling follows compression, since XOR-ed text would compress differently and Parse
        // unscrambles before anything is inflated. It keeps the length, so data.size() is still
        // right below.
        Encrypt(data, key);
        PutInt32(out, static_cast<std::int32_t>(s.text.size()));
        PutInt32(out, static_cast<std::int32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

std::vector<std::uint8_t> Write(const std::vector<Source>& sources) {
    return Write(sources, EncryptSeed());
}

std::string ModuleNameForPath(std::string_view relative) {
    std::string name(relative);
    // The ending is matched before lower-casing and case-sensitively: "UI/Panel.lua" becomes
    // "ui.panel", but "UI/Panel.LUA" becomes "ui.panel.lua". Slashes turn into dots with or
    // without the ending.
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".lua") == 0) name.resize(name.size() - 4);
    for (char& c : name) {
        if (c == '/') c = '.';
        c = engine::AsciiLower(c);
    }
    return name;
}

}  // namespace ScriptPackage
