/*
 * Turns a script value into bytes and back. Encode writes a fixed header and then walks the value
 * recursively, while Decode checks the header and lets a Reader rebuild the value with the same
 * recursion. Both directions share the depth limit and the key rule, so whatever Encode accepts
 * can be decoded again. Every failure is thrown as BinaryObjectError, and the caller never sees a
 * partial result.
 */
#include "core/files/ScriptValue.h"

#include <cmath>
#include <cstring>

namespace Utils {

namespace {

// Layout: the magic "BRSV", a version byte, one value, nothing after it.
// A value is a tag byte followed by its payload; counts and lengths are
// unsigned LEB128 varints; numbers are IEEE doubles, little-endian.
constexpr char kMagic[4] = {'B', 'R', 'S', 'V'};
constexpr std::uint8_t kVersion = 1;

// These numbers are stored in saved files, so changing one makes existing files unreadable or
// gives them another meaning.
enum Tag : std::uint8_t { kNil = 0, kFalse = 1, kTrue = 2, kNumber = 3, kText = 4, kList = 5, kMap = 6 };

// Writes seven bits per byte, lowest first, with the high bit set on every byte but the last: 300
// becomes AC 02, and 0 is the single byte 00.
void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

// NaN is refused because it equals nothing, itself included, and Lua raises an error when it is
// used as a table key.
bool IsValidKey(const ScriptValue& key) {
    const auto& v = key.Get();
    if (auto* d = std::get_if<double>(&v)) return !std::isnan(*d);
    return std::holds_alternative<bool>(v) || std::holds_alternative<std::string>(v);
}

void Put(std::vector<std::uint8_t>& out, const ScriptValue& value, int depth) {
    // The outermost value has depth 0, so a number inside 64 nested lists sits at depth 64 and
    // still passes; one more level throws.
    if (depth > BinaryObject::kMaxDepth) throw BinaryObjectError("binary object: nested too deeply to save");
    const auto& v = value.Get();
    if (std::holds_alternative<std::monostate>(v)) {
        out.push_back(kNil);
    } else if (auto* b = std::get_if<bool>(&v)) {
        out.push_back(*b ? kTrue : kFalse);
    } else if (auto* d = std::get_if<double>(&v)) {
        out.push_back(kNumber);
        // Shifting an integer copy of the bits gives the same byte order on every machine and
        // keeps the number exact.
        std::uint64_t bits = 0;
        std::memcpy(&bits, d, sizeof bits);
        for (int k = 0; k < 8; ++k)
            out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    } else if (auto* s = std::get_if<std::string>(&v)) {
        out.push_back(kText);
        PutVarint(out, s->size());
        out.insert(out.end(), s->begin(), s->end());
    } else if (auto* list = std::get_if<ScriptList>(&v)) {
        out.push_back(kList);
        PutVarint(out, list->size());
        for (const ScriptValue& item : *list)
            Put(out, item, depth + 1);
    } else {
        const auto& map = std::get<ScriptMap>(v);
        out.push_back(kMap);
        PutVarint(out, map.size());
        for (const auto& [key, item] : map) {
            if (!IsValidKey(key))
                throw BinaryObjectError("binary object: a map key must be a boolean, number or text");
            Put(out, key, depth + 1);
            Put(out, item, depth + 1);
        }
    }
}

// A cursor over bytes it does not own, so the buffer must outlive it. Each read checks what is
// left before it moves on, which keeps pos_ at or below size_ and stops Remaining from wrapping
// around.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    [[noreturn]] static void Fail(const char* what) {
        throw BinaryObjectError(std::string("binary object: ") + what);
    }

    std::size_t Remaining() const { return size_ - pos_; }

    std::uint8_t Byte() {
        if (pos_ >= size_) Fail("unexpected end of data");
        return data_[pos_++];
    }

    std::uint64_t Varint() {
        std::uint64_t value = 0;
        // Ten bytes are enough for 64 bits; if the tenth still has its high bit set, the loop ends
        // and the length is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = Byte();
            value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return value;
        }
        Fail("malformed length");
    }

    // A count of items, each of which takes at least `minBytes` bytes.
    std::size_t Count(std::size_t minBytes) {
        const std::uint64_t n = Varint();
        // The check runs before the callers reserve memory, so a corrupt count cannot ask for a
        // huge block. Dividing avoids the overflow a product could have: with 11 bytes left and 2
        // per item, at most 5 items pass.
        if (n > Remaining() / minBytes) Fail("length beyond the end of data");
        return static_cast<std::size_t>(n);
    }

    ScriptValue Value(int depth) {
        if (depth > BinaryObject::kMaxDepth) Fail("nested too deeply");
        switch (Byte()) {
            case kNil:
                return {};
            case kFalse:
                return ScriptValue(false);
            case kTrue:
                return ScriptValue(true);
            case kNumber: {
                // The loop below indexes data_ directly instead of going through Byte, so it needs
                // this check of its own.
                if (Remaining() < 8) Fail("unexpected end of data");
                std::uint64_t bits = 0;
                for (int k = 0; k < 8; ++k)
                    bits |= static_cast<std::uint64_t>(data_[pos_ + k]) << (8 * k);
                pos_ += 8;
                double d = 0;
                std::memcpy(&d, &bits, sizeof d);
                return ScriptValue(d);
            }
            case kText: {
                const std::size_t n = Count(1);
                std::string text(reinterpret_cast<const char*>(data_ + pos_), n);
                pos_ += n;
                return ScriptValue(std::move(text));
            }
            case kList: {
                // Even the smallest item takes one tag byte; a map entry takes at least two, one
                // for the key and one for the item.
                const std::size_t n = Count(1);
                ScriptList list;
                list.reserve(n);
                for (std::size_t k = 0; k < n; ++k)
                    list.push_back(Value(depth + 1));
                return ScriptValue(std::move(list));
            }
            case kMap: {
                const std::size_t n = Count(2);
                ScriptMap map;
                map.reserve(n);
                for (std::size_t k = 0; k < n; ++k) {
                    ScriptValue key = Value(depth + 1);
                    if (!IsValidKey(key)) Fail("a map key must be a boolean, number or text");
                    ScriptValue item = Value(depth + 1);
                    // Entries keep their stored order, and a repeated key is kept as a second
                    // entry.
                    map.emplace_back(std::move(key), std::move(item));
                }
                return ScriptValue(std::move(map));
            }
            default:
                Fail("unknown value tag");
        }
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace

std::vector<std::uint8_t> BinaryObject::Encode(const ScriptValue& value) {
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    out.push_back(kVersion);
    Put(out, value, 0);
    return out;
}

ScriptValue BinaryObject::Decode(const std::uint8_t* data, std::size_t size) {
    // The size test comes first so that memcmp and the version byte below stay inside the buffer.
    if (size < sizeof kMagic + 1 || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        Reader::Fail("not a saved object (bad header)");
    if (data[sizeof kMagic] != kVersion) Reader::Fail("unsupported version");
    Reader reader(data + sizeof kMagic + 1, size - sizeof kMagic - 1);
    ScriptValue value = reader.Value(0);
    // The value must use up the whole buffer, so joined or padded data is refused.
    if (reader.Remaining() != 0) Reader::Fail("trailing bytes after the value");
    return value;
}

}  // namespace Utils
