#pragma once
// Version manifests: line 1 the bundle id, line 2 the resource version,
// then one "name|md5|size[|level|priority]" line per file.
//
// A file line with fewer than 3 fields or a size that is not an integer is
// skipped. A line that repeats a name, whose level or priority is not an
// integer, or whose name is not a safe relative path is skipped with a
// warning, keeping the first occurrence, so one bad line never costs the
// rest of the manifest.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "boot/resources/OrderedMap.h"

namespace ResUpdater {

struct Md5Size {
    std::string Md5;            // 32 lower-case hex digits, compared as text.
    std::int32_t Size = 0;      // Bytes.
    std::int32_t Level = 0;     // 0 unless given.
    std::int32_t Priority = 0;  // 0 unless given.
    int type = 0;               // Resource category, set by the background download.

    // Equal when the MD5 texts and sizes are.
    bool operator==(const Md5Size& o) const { return Md5 == o.Md5 && Size == o.Size; }
};

class AppResVersion {
public:
    std::optional<std::string> BundleId;               // Line 1, whole.
    std::optional<std::string> ResVersionStr;          // Line 2 as written.
    int ResVersion = -1;                               // Line 2 as an integer; -1 when missing or not one.
    std::optional<boot::OrderedMap<Md5Size>> Md5List;  // None until ParseMd5List.

    // Reads lines 1 and 2 and keeps the rest for ParseMd5List.
    void Parse(std::span<const std::uint8_t> bytes);
    void Parse(std::string_view text);
    // Reads the kept file lines into Md5List (empty when Parse never ran).
    void ParseMd5List();
    bool HasBundleIdAndResVersion() const { return BundleId.has_value() && ResVersion != -1; }

    // The manifest that a read or a download handed back: parsed from data,
    // or empty (and the failure logged) when it failed or brought nothing.
    static AppResVersion FromResult(bool isError, const std::string& err, const std::string& fn,
                                    const std::vector<std::uint8_t>* data);

private:
    std::optional<std::string> rest_;  // Text after line 2, until ParseMd5List.
};

}  // namespace ResUpdater
