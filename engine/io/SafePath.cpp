/*
 * Checks a relative name by its components, joins it to a base folder once it passes, and quotes a
 * refused name for the error. The check must precede the join, because operator/ drops the base
 * when the right side is absolute.
 */
#include "engine/io/SafePath.h"

#include <fmt/format.h>

namespace engine {

std::string QuotedForMessage(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            // A newline comes out as \x0a and cannot split the message; bytes from 0x80 up pass
            // unchanged, so UTF-8 stays readable.
            out += fmt::format("\\x{:02x}", u);
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

UnsafePathError::UnsafePathError(std::string_view relative)
    : std::invalid_argument("unsafe relative path " + QuotedForMessage(relative)), relative_(relative) {}

bool IsSafeRelativePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = relative.find('/', start);
        const std::string_view part =
            relative.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // For "a/" the second part starts at 2, the end of the text, and is empty.
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            if (c == '\\' || c == ':' || c == '\0') return false;
        }
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::filesystem::path JoinSafeRelativePath(const std::filesystem::path& base, std::string_view relative) {
    if (!IsSafeRelativePath(relative)) throw UnsafePathError(relative);
    return base / std::filesystem::path(std::string(relative));
}

}  // namespace engine
