#pragma once
// Small text helpers for the version files: line splitting and the integer
// forms they use.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace boot {

// The text without a UTF-8 byte-order mark at its start, as a UTF-8 text
// reader hands it on.
std::string_view SkipUtf8Bom(std::string_view text);

// Lines ended by "\n", "\r\n" or "\r". A final line without an ending is a
// line; the empty text after a final ending is not.
std::vector<std::string_view> SplitLines(std::string_view text);
std::vector<std::string_view> Split(std::string_view text, char separator);
std::string_view Trim(std::string_view text);  // blanks: space, tab, CR, LF, VT, FF

// Decimal integers with optional surrounding blanks and sign; none for
// anything else, including values out of range.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);

}  // namespace boot
