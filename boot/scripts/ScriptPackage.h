#pragma once
// Script packages: the files that carry the game's Lua modules.
//
// Layout (little-endian, no header, no checksum; bytes after the last entry
// are not read):
//   int32 count                 (0 or less: an empty package)
//   count times:
//     varint name length        (7 bits a byte, low group first, 1 to 5 bytes)
//     name                      (UTF-8)
//     int32 inflated size       (bytes of the module source)
//     int32 data length         (bytes of the stored data)
//     data                      (raw deflate of the source, then scrambled)
//
// A package is parsed whole before anything of it is used: every size is
// checked against the bytes that remain and against the module size cap, so
// a short or malformed file fails as one PackageParseError and none of its
// entries reaches the module store.

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/SettingTable.h"

namespace ScriptPackage {

// The scrambler key: every byte of an entry's data is XOR-ed with
// key[i % 8]. This only keeps the scripts from being read as plain text in
// the package; it is a scrambler, not a security boundary, and anyone with
// the program can read the key.
using Key = std::array<std::uint8_t, 8>;

// The setting that holds the key as 16 hexadecimal digits; the host and the
// package writer both read it. Absent: the built-in default. Malformed: an
// error (KeySettingError), never a quiet fall-back to the default, which
// would write or read packages with a key nobody chose.
inline constexpr std::string_view kEncryptSeedSetting = "boot.encryptSeed";
inline constexpr std::string_view kDefaultEncryptSeed = engine::SettingDefault<"boot.encryptSeed">();
// The largest inflated size an entry may state, in bytes.
inline constexpr std::string_view kMaxModuleSizeSetting = "boot.maxModuleBytes";
inline constexpr std::int64_t kDefaultMaxModuleSize = engine::SettingDefault<"boot.maxModuleBytes">();

// A key setting that is not 16 hexadecimal digits; what() names the setting
// (the value itself is not repeated).
class KeySettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key from the setting; throws KeySettingError for a malformed one.
Key EncryptSeed();
// What is wrong with the key setting, or empty when it is fine.
std::string EncryptSeedProblem();
std::int64_t MaxModuleSize();

// Scrambles or unscrambles (the same operation) one entry's data in place.
void Encrypt(std::span<std::uint8_t> data, const Key& key);
void Encrypt(std::span<std::uint8_t> data);

// A package that cannot be read; what() names the entry and the reason.
class PackageParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stream that does not inflate to exactly the stated size.
class InflateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Entry {
    std::string name;                // Module name as stored.
    std::vector<std::uint8_t> data;  // Raw deflate bytes, unscrambled.
    std::int32_t originalSize = 0;   // Inflated size in bytes.
};

// Parses and unscrambles a whole package; throws PackageParseError.
std::vector<Entry> Parse(std::span<const std::uint8_t> bytes);
std::vector<Entry> Parse(std::span<const std::uint8_t> bytes, const Key& key, std::int64_t maxModuleSize);

// Raw deflate of one module's source (best compression).
std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> source);
// Inflates into a buffer of exactly originalSize bytes; throws InflateError
// when the stream is broken or yields any other size.
std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> data, std::int32_t originalSize);
// The same into a buffer of exactly out.size() bytes.
void InflateInto(std::span<const std::uint8_t> data, std::span<std::uint8_t> out);

struct Source {
    std::string name;  // Module name to store.
    std::string text;  // Module source.
};

// A whole package of the sources, in the given order, scrambled with key.
std::vector<std::uint8_t> Write(const std::vector<Source>& sources, const Key& key);
std::vector<std::uint8_t> Write(const std::vector<Source>& sources);

// The module name the package writer gives a file at this path relative to
// the packed folder: ".lua" dropped, "/" turned into ".", lower case.
std::string ModuleNameForPath(std::string_view relative);

}  // namespace ScriptPackage
