/*
 * Cuts text into lines and fields and reads strict decimal integers. The results of the cutting
 * functions are views into the caller's text, not copies, so that text must outlive them.
 */
#include "boot/update/TextLines.h"

#include <charconv>

namespace boot {

std::string_view SkipUtf8Bom(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        // Steps over the "\n" of a "\r\n" pair, which would otherwise end a second, empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Empty parts are kept: "a,,b" gives "a", "" and "b". An empty text gives one empty part, so the
// result is never empty.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    std::size_t b = text.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    std::size_t e = text.find_last_not_of(blanks);
    return text.substr(b, e - b + 1);
}

namespace {
template <class T>
std::optional<T> ParseInt(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text[0] == '+') {
        // from_chars accepts '-' but not '+', so the plus is removed here. The check after it
        // refuses "+-5", which would otherwise read as -5.
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A stop before the end means left-over characters, as at the 'x' of "12x". A value out of
    // range, such as 2147483648 for 32 bits, is reported through ec.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    return ParseInt<std::int32_t>(text);
}
std::optional<std::int64_t> ParseInt64(std::string_view text) {
    return ParseInt<std::int64_t>(text);
}

}  // namespace boot
