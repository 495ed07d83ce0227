/*
 * Expands composite format texts into a finished string. FormatText scans the format once from
 * left to right, copying literal runs and handing each braced item to Formatted, which picks a
 * number style or falls back on PlainText when there is no style or the value is not a number.
 * Everything added to the result passes one size check, so it can't outgrow its limit. Refusals
 * leave through Fail as a FormatError, and the partly built text is dropped. Nothing is kept
 * between calls.
 */
#include "scriptapi/outside/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace scriptapi {

namespace {

// to_chars without a precision gives the shortest digits that read back as the same double. NaN
// and the infinities are answered first because they need their own spelling, and the exponent
// letter is then raised to a capital.
std::string NumberText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return "0";  // also -0
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string out(buf, res.ptr);
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

[[noreturn]] void Fail(const std::string& why) {
    throw FormatError("String.Format: " + why);
}

// The number as a whole number, for the integer formats.
std::int64_t WholeNumber(const FormatArg& arg, char spec) {
    // The bound of 9.0e15 lies just under 2^53, below which a double holds every whole number
    // exactly. The cast therefore loses nothing, and callers can negate the result without
    // overflow. NaN and infinities are refused here too.
    const double v = arg.number;
    if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) > 9.0e15)
        Fail(std::string("format ") + spec + " needs a whole number, got " + NumberText(v));
    return static_cast<std::int64_t>(v);
}

// A comma goes in wherever the count of digits still to come is a multiple of three. For "1234567"
// that is before indexes 1 and 4, giving "1,234,567"; the test on i keeps "123" from starting with
// a comma.
std::string Grouped(const std::string& digits) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Fixed-point text with `precision` decimals, a midpoint rounded away from
// zero: the exact decimal expansion is printed first (every double has one
// within 1074 decimals), then cut.
std::string Fixed(double v, int precision, bool grouped) {
    if (!std::isfinite(v)) return NumberText(v);
    constexpr int kExact = 1100;
    // The largest double has 309 whole digits. With the point, 1100 decimals and the terminator
    // that stays below these 1500 bytes, so the print is never cut short.
    std::vector<char> buf(400 + kExact);
    std::snprintf(buf.data(), buf.size(), "%.*f", kExact, std::fabs(v));
    std::string s(buf.data());
    const std::size_t dot = s.find('.');
    std::string digits = s.substr(0, dot) + s.substr(dot + 1, static_cast<std::size_t>(precision));
    // The first dropped digit alone decides the rounding, which works because the expansion is
    // exact: 2.675 is stored as 2.67499... and gives "2.67" at two decimals, while 0.125 is a true
    // midpoint and gives "0.13".
    const char next = s[dot + 1 + static_cast<std::size_t>(precision)];
    if (next >= '5') {
        // Carries the round-up through trailing nines. 9.996 at two decimals has the digits "999",
        // which turn to "000" and gain a leading 1; "1000" then splits into "10" and "00", which
        // is why the whole part's length is taken only afterwards.
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(0, "1");
        else
            ++digits[i - 1];
    }
    const std::size_t wholeLength = digits.size() - static_cast<std::size_t>(precision);
    std::string whole = digits.substr(0, wholeLength), rest = digits.substr(wholeLength);
    // A negative value that rounds to nothing loses its sign: -0.001 at two decimals prints
    // "0.00".
    bool zero = true;
    for (char c : digits)
        if (c != '0') zero = false;
    return (v < 0 && !zero ? "-" : "") + (grouped ? Grouped(whole) : whole) + (precision > 0 ? "." + rest : "");
}

std::string Formatted(const FormatArg& arg, std::string_view spec) {
    if (spec.empty() || arg.kind != FormatArg::Kind::Number) return PlainText(arg);
    const char kind = spec[0];
    // -1 means no precision was written, which differs from an explicit 0: "F" prints two
    // decimals, "F0" none.
    int precision = -1;
    if (spec.size() > 1) {
        const std::string_view digits = spec.substr(1);
        int p = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), p);
        // from_chars accepts a minus sign and stops quietly at the first character that is not a
        // digit, so "F-1" and "F2x" are caught by the range and end tests, not by the error code.
        if (ec != std::errc() || end != digits.data() + digits.size() || p < 0 || p > kMaxPrecision)
            Fail("unsupported format '" + std::string(spec) + "' (precision 0 to " +
                 std::to_string(kMaxPrecision) + ")");
        precision = p;
    }
    switch (kind) {
        case 'G':
        case 'g':
            if (precision >= 0) Fail("unsupported format '" + std::string(spec) + "'");
            return PlainText(arg);
        case 'D':
        case 'd': {
            const std::int64_t v = WholeNumber(arg, kind);
            std::string digits = std::to_string(v < 0 ? -v : v);
            // Zeros are added before the sign is put on, so precision counts digits only: -42 with
            // D5 gives "-00042".
            if (precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            return (v < 0 ? "-" : "") + digits;
        }
        case 'F':
        case 'f':
            return Fixed(arg.number, precision < 0 ? 2 : precision, false);
        case 'N':
        case 'n':
            return Fixed(arg.number, precision < 0 ? 2 : precision, true);
        case 'X':
        case 'x': {
            // The narrow form makes -1 print "FFFFFFFF", while -2147483649 no longer fits 32 bits
            // and prints "FFFFFFFF7FFFFFFF".
            const std::int64_t v = WholeNumber(arg, kind);
            // Negative values show their two's complement, in 32 bits when they fit.
            const std::uint64_t bits = v >= INT32_MIN && v < 0 ? static_cast<std::uint32_t>(v)
                                                               : static_cast<std::uint64_t>(v);
            char buf[32];
            std::snprintf(buf, sizeof buf, kind == 'X' ? "%llX" : "%llx", static_cast<unsigned long long>(bits));
            std::string digits(buf);
            if (precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            return digits;
        }
        default:
            Fail("unsupported format '" + std::string(spec) + "'");
    }
}

// Length in 16-bit units, the way widths are counted.
std::size_t Utf16Length(const std::string& s) {
    // Counts every UTF-8 byte that is not a continuation byte, and counts the lead byte of a
    // four-byte sequence twice. A two-byte letter is thus 1 wide and a four-byte emoji 2.
    std::size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n;
        if (c >= 0xF0) ++n;  // a pair of surrogates
    }
    return n;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string PlainText(const FormatArg& arg) {
    switch (arg.kind) {
        case FormatArg::Kind::Nil:
            return "";
        case FormatArg::Kind::Boolean:
            return arg.boolean ? "True" : "False";
        case FormatArg::Kind::Number:
            return NumberText(arg.number);
        case FormatArg::Kind::Text:
            return arg.text;
    }
    return "";
}

std::string FormatText(std::string_view format, const std::vector<FormatArg>& args) {
    if (format.size() > kMaxFormatLength)
        Fail("format text longer than " + std::to_string(kMaxFormatLength) + " bytes");
    if (args.size() > kMaxFormatArgs) Fail("more than " + std::to_string(kMaxFormatArgs) + " values");
    std::string out;
    auto append = [&out](std::string_view s) {
        // Tested before the text grows, so a refused piece is never added.
        if (out.size() + s.size() > kMaxFormatOutput)
            Fail("result longer than " + std::to_string(kMaxFormatOutput) + " bytes");
        out += s;
    };
    const std::size_t n = format.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                append("}");
                i += 2;
                continue;
            }
            Fail("unmatched '}' at offset " + std::to_string(i));
        }
        if (c != '{') {
            const std::size_t next = format.find_first_of("{}", i);
            const std::size_t end = next == std::string_view::npos ? n : next;
            append(format.substr(i, end - i));
            i = end;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            append("{");
            i += 2;
            continue;
        }
        // An item: {index[,alignment][:format]}
        const std::size_t start = i;
        // The first closing brace ends the item, so a format part can't itself contain one.
        const std::size_t close = format.find('}', i);
        if (close == std::string_view::npos) Fail("unmatched '{' at offset " + std::to_string(start));
        const std::string_view item = format.substr(i + 1, close - i - 1);
        std::size_t p = 0;
        auto skipSpace = [&] {
            while (p < item.size() && item[p] == ' ')
                ++p;
        };
        skipSpace();
        std::size_t index = 0, digits = 0;
        while (p < item.size() && IsDigit(item[p])) {
            // At most six digits, leading zeros included, which also keeps the multiplication
            // below from overflowing.
            if (++digits > 6) Fail("item at offset " + std::to_string(start) + " has an index too large");
            index = index * 10 + static_cast<std::size_t>(item[p] - '0');
            ++p;
        }
        if (digits == 0) Fail("item at offset " + std::to_string(start) + " has no index");
        skipSpace();
        int alignment = 0;
        if (p < item.size() && item[p] == ',') {
            ++p;
            skipSpace();
            bool negative = false;
            if (p < item.size() && item[p] == '-') {
                negative = true;
                ++p;
            }
            int width = 0, widthDigits = 0;
            while (p < item.size() && IsDigit(item[p])) {
                width = width * 10 + (item[p] - '0');
                // Checked after each digit, so width is at most 1024 before the next
                // multiplication by ten.
                if (++widthDigits > 5 || width > kMaxAlignment)
                    Fail("item at offset " + std::to_string(start) + " is wider than " +
                         std::to_string(kMaxAlignment));
                ++p;
            }
            if (widthDigits == 0) Fail("item at offset " + std::to_string(start) + " has no alignment after ','");
            alignment = negative ? -width : width;
            skipSpace();
        }
        std::string_view spec;
        if (p < item.size() && item[p] == ':') {
            // Everything after the colon belongs to the format, spaces included. Moving p to the
            // end lets the next test reject only leftovers outside it, as in "{0 x}".
            spec = item.substr(p + 1);
            p = item.size();
        }
        if (p != item.size())
            Fail("item at offset " + std::to_string(start) + " is malformed ('" + std::string(item) + "')");
        if (index >= args.size())
            Fail("item {" + std::to_string(index) + "} refers past the " + std::to_string(args.size()) +
                 " value(s)");
        std::string text = Formatted(args[index], spec);
        const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        const std::size_t length = Utf16Length(text);
        // Padding only ever widens; longer text is kept whole. "{0,6:F2}" with 3.14159 gives two
        // spaces and "3.14", and with -6 the spaces follow the number.
        if (length < width) {
            const std::string pad(width - length, ' ');
            text = alignment < 0 ? text + pad : pad + text;
        }
        append(text);
        i = close + 1;
    }
    return out;
}

}  // namespace scriptapi
