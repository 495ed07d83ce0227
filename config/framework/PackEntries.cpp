#include "config/framework/PackEntries.h"

#include <fmt/format.h>

#include "engine/io/SafePath.h"

namespace Config {

// Starts with one empty name and opens another at each comma, so n commas give n + 1 names: empty
// text gives one empty name, and "a," followed by a line break gives "a" and "".
std::vector<std::string> SplitEntryNames(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string> names(1);
    for (char c : text) {
        if (c == ',')
            names.emplace_back();
        else if (c != '\r' && c != '\n')
            names.back() += c;
    }
    return names;
}

void CheckSegmentName(std::string_view name) {
    // The slash test comes on top of the path check because a relative path such as "a/b" may name
    // folders, which a segment may not.
    if (!engine::IsSafeRelativePath(name) || name.find('/') != std::string_view::npos)
        throw PackLoadError(fmt::format("\"entry.txt\" names an unsafe segment {}", engine::QuotedForMessage(name)));
}

void CheckXmlFileName(std::string_view name) {
    if (!engine::IsSafeRelativePath(name))
        throw PackLoadError(fmt::format("\"entry.txt\" names an unsafe file {}", engine::QuotedForMessage(name)));
}

}  // namespace Config
