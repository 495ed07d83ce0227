/*
 * Measures, cuts, formats, filters and hashes texts held as 16-bit code units. FormatString scans
 * its pattern once and hands each placeholder to FormatArgument, which decides by argument type
 * and leaves numeric formats to FormatNumber; malformed input ends in FormatError. FilterEmoji
 * applies the compiled patterns one after another, each to the output of the one before, and
 * FilterString ends in the same path. Those compiled patterns are the one piece of state built at
 * run time. Ids and MD5 come from OpenSSL, and its failures are thrown as runtime errors.
 */
#include "core/text/StringUtils.h"

#include "engine/text/NumberText.h"

// Must be defined before pcre2.h is included, since it makes the unsuffixed PCRE2 names mean the
// 16-bit library.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <pcre2.h>

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "core/text/TextEncoding.h"

namespace Utils {

// In order: surrogates, private-use characters, unassigned code points, and the range U+2702 to
// U+27B0. Each entry must compile, or the first use of the filter throws.
const std::vector<std::u16string> StringUtils::patten = {
    u"\\p{Cs}",
    u"\\p{Co}",
    u"\\p{Cn}",
    u"[\\x{2702}-\\x{27B0}]",
};

namespace {

// Each surrogate half is above 0xFF and counts 2, so a character stored as a pair is 4 wide.
int UnitWidth(char16_t unit) {
    return unit <= 0xFF ? 1 : 2;
}

// ---- emoji patterns -------------------------------------------------------

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using Code = std::unique_ptr<pcre2_code, CodeDeleter>;

// Compiled once. Sixteen-bit mode without UTF and with Unicode properties:
// every code unit is matched on its own, so each half of a surrogate pair
// (and a lone half) is a \p{Cs} character rather than an encoding error.
const std::vector<Code>& CompiledPatterns() {
    // Built on the first call and kept; C++ makes this initialization run once even with several
    // threads. If a pattern throws, nothing is stored and the next call tries again.
    static const std::vector<Code> compiled = [] {
        std::vector<Code> out;
        for (const std::u16string& pattern : StringUtils::patten) {
            int error = 0;
            PCRE2_SIZE offset = 0;
            pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                             PCRE2_UCP, &error, &offset, nullptr);
            if (!code) throw std::logic_error("emoji pattern does not compile");
            out.emplace_back(code);
        }
        return out;
    }();
    return compiled;
}

// Replaces each match with nothing. The result cannot be longer than the input, so its size plus
// one for the terminating zero is enough room.
std::u16string RemoveAll(const pcre2_code* code, const std::u16string& text) {
    std::u16string out(text.size() + 1, u'\0');
    // Passed in as the capacity including the terminator, and set by PCRE2 to the resulting length
    // without it. No match gives rc 0 and an unchanged copy of the text, so only negative values
    // are errors.
    PCRE2_SIZE outLength = out.size();
    const PCRE2_UCHAR16 empty[1] = {0};
    const int rc = pcre2_substitute(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                    PCRE2_SUBSTITUTE_GLOBAL, nullptr, nullptr, empty, 0,
                                    reinterpret_cast<PCRE2_UCHAR*>(out.data()), &outLength);
    if (rc < 0) throw std::runtime_error("emoji filter failed");
    out.resize(outLength);
    return out;
}

// ---- composite formatting -------------------------------------------------

[[noreturn]] void BadFormat() {
    throw FormatError("Input string was not in a correct format.");
}

// Upper bound for a field width and also for an argument index, as both are read by ReadNumber.
constexpr int kMaxAlignment = 1000000;
constexpr int kMaxPrecision = 99;

// Widens byte by byte, so the input must be pure ASCII; the number texts passed here are.
std::u16string Ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// Gives the shortest text that reads back as the same double, such as "0.1". Exponents get a
// capital letter, so 1e30 becomes "1E+30". The longest such text is well below 64 characters,
// which is why ec is not examined.
std::string ShortestNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also for -0
    std::array<char, 64> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    std::string text(buf.data(), end);
    if (auto e = text.find('e'); e != std::string::npos) text[e] = 'E';
    return text;
}

// The integer value of an argument for D and X, when it has one.
std::optional<std::int64_t> IntegerValue(const FormatArg& arg) {
    if (auto* i = std::get_if<std::int64_t>(&arg)) return *i;
    if (auto* d = std::get_if<double>(&arg)) {
        // The upper bound is exclusive because 2^63 is a double but not an int64, and casting it
        // would be undefined. 3.0 passes as 3, while 3.5 has no integer value.
        if (std::isfinite(*d) && std::trunc(*d) == *d && *d >= -9223372036854775808.0 &&
            *d < 9223372036854775808.0)
            return static_cast<std::int64_t>(*d);
    }
    return std::nullopt;
}

std::optional<double> NumberValue(const FormatArg& arg) {
    if (auto* i = std::get_if<std::int64_t>(&arg)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&arg)) return *d;
    return std::nullopt;
}

// Expects fixed-point text with an optional minus sign. A comma goes in wherever the count of
// integer digits left is a multiple of three: "-1234567.50" has seven, so commas precede the
// second and the fifth, giving "-1,234,567.50".
std::string GroupThousands(const std::string& fixed) {
    std::size_t start = fixed[0] == '-' ? 1 : 0;
    std::size_t dot = fixed.find('.');
    std::size_t intEnd = dot == std::string::npos ? fixed.size() : dot;
    std::string out = fixed.substr(0, start);
    const std::size_t digits = intEnd - start;
    for (std::size_t k = 0; k < digits; ++k) {
        if (k > 0 && (digits - k) % 3 == 0) out += ',';
        out += fixed[start + k];
    }
    out += fixed.substr(intEnd);
    return out;
}

// Fixed-point text rounded half away from zero on the value's exact decimal
// expansion, so 2.25 gives "2.3" while 2.675, really 2.67499..., gives "2.67".
std::string FixedAwayFromZero(double value, int precision) {
    return engine::FixedText(value, precision);
}

// The format must not be empty, as its first character is read at once; FormatArgument handles the
// empty case itself. Precision stays -1 when none is given.
std::string FormatNumber(const FormatArg& arg, std::string_view format) {
    const char kind = format[0];
    int precision = -1;
    if (format.size() > 1) {
        int p = 0;
        auto [ptr, ec] = std::from_chars(format.data() + 1, format.data() + format.size(), p);
        // The whole rest must be a number from 0 to 99, so "F2x", "F-1" and "F100" are all errors.
        if (ec != std::errc() || ptr != format.data() + format.size() || p < 0 || p > kMaxPrecision)
            BadFormat();
        precision = p;
    }
    switch (kind) {
        case 'D':
        case 'd': {
            auto value = IntegerValue(arg);
            if (!value) BadFormat();
            const bool negative = *value < 0;
            // Negating after the cast to unsigned also works for the smallest int64, whose
            // positive value does not fit the signed type.
            std::string digits = fmt::format("{}", negative ? -static_cast<unsigned long long>(*value)
                                                            : static_cast<unsigned long long>(*value));
            // Precision is a minimum digit count that leaves out the sign: -42 with D5 gives
            // "-00042", and longer numbers are not cut.
            if (precision > static_cast<int>(digits.size())) digits.insert(0, precision - digits.size(), '0');
            return negative ? "-" + digits : digits;
        }
        case 'X':
        case 'x': {
            auto value = IntegerValue(arg);
            if (!value) BadFormat();
            // Negative values show their 64-bit two's complement, so -1 prints as sixteen F
            // digits. For 255, X4 gives "00FF".
            std::string digits = kind == 'X' ? fmt::format("{:X}", static_cast<std::uint64_t>(*value))
                                             : fmt::format("{:x}", static_cast<std::uint64_t>(*value));
            if (precision > static_cast<int>(digits.size())) digits.insert(0, precision - digits.size(), '0');
            return digits;
        }
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            auto value = NumberValue(arg);
            if (!value) BadFormat();
            // Infinity and NaN have no digits to round or group, so they keep their names whatever
            // the precision.
            if (!std::isfinite(*value)) return ShortestNumber(*value);
            // Two decimals unless the format says otherwise: 1234.5 gives "1234.50" with F and
            // "1,234.50" with N.
            std::string fixed = FixedAwayFromZero(*value, precision < 0 ? 2 : precision);
            return (kind == 'N' || kind == 'n') ? GroupThousands(fixed) : fixed;
        }
        default:
            BadFormat();
    }
}

// Texts, missing values and booleans ignore the format, even a malformed one. After those branches
// only an integer or a double is left, which the std::get below relies on.
std::u16string FormatArgument(const FormatArg& arg, std::u16string_view format) {
    if (auto* text = std::get_if<std::u16string>(&arg)) return *text;
    if (std::holds_alternative<std::monostate>(arg)) return u"";
    if (auto* b = std::get_if<bool>(&arg)) return *b ? u"True" : u"False";
    if (format.empty()) {
        if (auto* i = std::get_if<std::int64_t>(&arg)) return Ascii(fmt::format("{}", *i));
        return Ascii(ShortestNumber(std::get<double>(arg)));
    }
    std::string narrow;
    for (char16_t unit : format) {
        // Narrowing without this check would keep just the low byte, and U+0144 would pass for
        // "D".
        if (unit > 0x7F) BadFormat();
        narrow += static_cast<char>(unit);
    }
    return Ascii(FormatNumber(arg, narrow));
}

// Reads an unsigned decimal number at text[i], advancing i.
std::optional<int> ReadNumber(std::u16string_view text, std::size_t& i, int limit) {
    // No digit at the position gives no value and leaves i where it was, so the caller decides
    // whether that is an error.
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return std::nullopt;
    long long value = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10 + (text[i] - u'0');
        // Checking after every digit stops a long run of digits before it can overflow the
        // accumulator.
        if (value > limit) BadFormat();
        ++i;
    }
    return static_cast<int>(value);
}

void SkipSpaces(std::u16string_view text, std::size_t& i) {
    while (i < text.size() && text[i] == u' ')
        ++i;
}

}  // namespace

// Example: "ab" plus one Han character with a limit of 3 adds up to 1 + 1 + 2 = 4, so the result
// is true, strlen is 4 and the prefix is "ab". The loop goes on past the limit because strlen
// needs the full width. When even the first character does not fit, the prefix is an empty string,
// not none.
bool StringUtils::IsExceedLengthLimit_Han2En1(std::u16string_view str, int limitlen,
                                              std::optional<std::u16string>& limitStringIfExceed,
                                              int& strlen) {
    limitStringIfExceed.reset();
    int total = 0;
    std::size_t fitting = 0;  // units of the longest prefix within the limit
    bool fits = true;
    for (std::size_t i = 0; i < str.size(); ++i) {
        total += UnitWidth(str[i]);
        if (fits && total <= limitlen) {
            fitting = i + 1;
        } else {
            fits = false;
        }
    }
    strlen = total;
    if (total <= limitlen) return false;
    // Never keep the first half of a pair without its second half.
    if (fitting > 0 && IsHighSurrogate(str[fitting - 1]) && fitting < str.size() &&
        IsLowSurrogate(str[fitting]))
        --fitting;
    limitStringIfExceed = std::u16string(str.substr(0, fitting));
    return true;
}

std::u16string StringUtils::SubString(std::u16string_view str, int length) {
    // Checked before the cast below, which would turn a negative length into a huge unsigned one.
    if (length < 0) throw std::out_of_range("Length cannot be less than zero.");
    if (static_cast<std::size_t>(length) > str.size())
        throw std::out_of_range("Index and length must refer to a location within the string.");
    return std::u16string(str.substr(0, length));
}

// Traced example: "{0,-8:D3}" with the integer 7 reads index 0, alignment -8 and format "D3"; the
// value "007" then gets five spaces on its right.
std::u16string StringUtils::FormatString(std::u16string_view str, const std::vector<FormatArg>& strs) {
    std::u16string out;
    std::size_t i = 0;
    while (i < str.size()) {
        const char16_t c = str[i];
        // Outside a placeholder a closing brace is valid only when doubled.
        if (c == u'}') {
            if (i + 1 < str.size() && str[i + 1] == u'}') {
                out += u'}';
                i += 2;
                continue;
            }
            BadFormat();
        }
        if (c != u'{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < str.size() && str[i + 1] == u'{') {
            out += u'{';
            i += 2;
            continue;
        }
        ++i;
        auto index = ReadNumber(str, i, kMaxAlignment);
        if (!index) BadFormat();
        SkipSpaces(str, i);
        int alignment = 0;
        if (i < str.size() && str[i] == u',') {
            ++i;
            SkipSpaces(str, i);
            bool left = false;
            if (i < str.size() && str[i] == u'-') {
                left = true;
                ++i;
            }
            auto width = ReadNumber(str, i, kMaxAlignment);
            if (!width) BadFormat();
            alignment = left ? -*width : *width;
            SkipSpaces(str, i);
        }
        std::u16string_view format;
        if (i < str.size() && str[i] == u':') {
            const std::size_t start = ++i;
            // Either brace ends the format. An opening one then fails the check for "}" below, so
            // braces cannot be part of a format.
            while (i < str.size() && str[i] != u'}' && str[i] != u'{')
                ++i;
            format = str.substr(start, i - start);
        }
        if (i >= str.size() || str[i] != u'}') BadFormat();
        ++i;
        // Checked only after the placeholder has parsed, so a syntax error is reported ahead of a
        // bad index. Arguments that no placeholder uses are ignored.
        if (static_cast<std::size_t>(*index) >= strs.size())
            throw FormatError(
                "Index (zero based) must be greater than or equal to zero and less than the size of the "
                "argument "
                "list.");
        std::u16string value = FormatArgument(strs[*index], format);
        // The width is a minimum: a longer value is kept whole. Positive alignment pads on the
        // left, negative on the right.
        const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        if (value.size() < width) {
            if (alignment > 0)
                value.insert(0, width - value.size(), u' ');
            else
                value.append(width - value.size(), u' ');
        }
        out += value;
    }
    return out;
}

// Sixteen random bytes with six bits fixed, printed without hyphens. For instance 0xAB in byte 6
// becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
std::string StringUtils::GetUniqueId() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("random source unavailable");
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string out;
    for (unsigned char b : bytes)
        out += fmt::format("{:02x}", b);
    return out;
}

std::u16string StringUtils::FilterEmoji(std::u16string_view str) {
    if (str.empty()) return {};
    std::u16string text(str);
    for (const Code& code : CompiledPatterns())
        text = RemoveAll(code.get(), text);
    return text;
}

// Drops units that IsSurrogate reports before the patterns run, and reserves for the case where
// nothing is dropped.
std::u16string StringUtils::FilterString(std::u16string_view str) {
    if (str.empty()) return {};
    std::u16string kept;
    kept.reserve(str.size());
    for (char16_t unit : str)
        if (!IsSurrogate(unit)) kept += unit;
    return FilterEmoji(kept);
}

// Returns the character when it lies in a listed range, both ends included, and 0 otherwise.
// U+4E2D is kept, while the line feed U+000A falls in the gap between the first two ranges and
// gives 0.
char16_t StringUtils::FilterChar(char16_t ch) {
    struct Range {
        char16_t first, last;
    };
    static constexpr Range kAllowed[] = {
        {0x0000, 0x0009}, {0x000B, 0x0100}, {0x2006, 0x2006}, {0x2013, 0x2014}, {0x2018, 0x2019},
        {0x201C, 0x201D}, {0x2026, 0x2026}, {0x2E80, 0x2EF3}, {0x2FF0, 0x2FFB}, {0x3001, 0x3002},
        {0x3008, 0x300F}, {0x3010, 0x3011}, {0x3014, 0x3015}, {0x3105, 0x3120}, {0x31A0, 0x31BA},
        {0x31C0, 0x31E3}, {0x3400, 0x4DB5}, {0x4E00, 0x9FCB}, {0xE400, 0xE5E8}, {0xE600, 0xE6CF},
        {0xE815, 0xE86F}, {0xF900, 0xFAD9}, {0xFF01, 0xFF01}, {0xFF08, 0xFF09}, {0xFF0C, 0xFF0C},
        {0xFF0E, 0xFF0E}, {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F},
    };
    for (const Range& r : kAllowed)
        if (ch >= r.first && ch <= r.last) return ch;
    return 0;
}

std::string StringUtils::GetStringMD5Hash(std::u16string_view input) {
    std::string bytes;
    bytes.reserve(input.size() * 2);
    // Splits each unit low byte first by arithmetic, so the hash is the same whatever the byte
    // order of the machine. "A" contributes 41 00.
    for (char16_t unit : input) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 unavailable");
    std::string out;
    // size is set by EVP_Digest; the 16 bytes of MD5 become 32 hex digits.
    for (unsigned int k = 0; k < size; ++k)
        out += fmt::format("{:02X}", digest[k]);
    return out;
}

}  // namespace Utils
