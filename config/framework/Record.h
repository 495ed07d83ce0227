#pragma once
// The root of every generated table class, nested record, kind record and
// key class, and the column operations their generated code is made of:
// the hash, the equality and (through ValueText) the text of one column.
//
// Column rules shared by all generated classes:
// - Int32 and bool hash as their value (bool 1 or 0), a float as its bits
//   with +0 and -0 alike and every NaN alike, a string by its bytes.
// - Floats are equal when they compare equal or are both NaN.
// - Lists and maps are compared and hashed by identity: two records are
//   equal in a list column only when they hold the very same list.
// - Nested and kind records compare and hash by their own Equals and
//   GetHashCode. An absent one (a kind name that matched no kind) hashes as
//   0 and equals only another absent one.
// Hash sums wrap around in 32 bits.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace Config {

class Object {
public:
    virtual ~Object() = default;
    // True for this very object; generated classes compare their columns.
    virtual bool Equals(const Object* obj) const { return obj == this; }
    virtual std::int32_t GetHashCode() const;
    // The class's full name; classes with columns print them instead.
    virtual std::string ToString() const { return FullName(); }
    // "EffectorCfg.Asset.DataAssets", with the namespace.
    virtual const char* FullName() const = 0;
};

std::int32_t IdentityHash(const void* p);
std::int32_t HashOf(std::string_view s);
std::int32_t HashOf(float v);
inline std::int32_t HashOf(const std::string& s) { return HashOf(std::string_view(s)); }
inline std::int32_t HashOf(const char* s) { return HashOf(std::string_view(s)); }
inline std::int32_t HashOf(std::int32_t v) { return v; }
inline std::int32_t HashOf(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) ^ static_cast<std::uint32_t>(v >> 32));
}
inline std::int32_t HashOf(bool v) { return v ? 1 : 0; }
// A record by its own hash; a list or map by identity.
template <class T>
std::int32_t HashOf(const std::shared_ptr<T>& p) {
    if constexpr (std::is_base_of_v<Object, T>)
        return p ? p->GetHashCode() : 0;
    else
        return IdentityHash(p.get());
}

// The 32-bit wrapping sum the generated hashes are built with.
inline std::int32_t HashAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline bool ColumnEquals(float a, float b) { return a == b || (a != a && b != b); }
inline bool ColumnEquals(std::int32_t a, std::int32_t b) { return a == b; }
inline bool ColumnEquals(std::int64_t a, std::int64_t b) { return a == b; }
inline bool ColumnEquals(bool a, bool b) { return a == b; }
inline bool ColumnEquals(const std::string& a, const std::string& b) { return a == b; }
template <class T>
bool ColumnEquals(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    if constexpr (std::is_base_of_v<Object, T>)
        return a ? a->Equals(b.get()) : !b;
    else
        return a == b;
}

}  // namespace Config
