#include "engine/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace engine {

namespace {
std::string Special(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

std::string GeneralText(double value, int digits) {
    if (!std::isfinite(value)) return Special(value);
    if (value == 0) return "0";  // also for -0
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    std::string out(buf, r.ptr);
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

}  // namespace

std::string FloatText(float value) {
    return GeneralText(static_cast<double>(value), 7);
}

std::string DoubleText(double value) {
    return GeneralText(value, 15);
}

namespace {
// How many digits after the point the exact decimal expansion of a finite
// value has: m * 2^e with m odd has -e of them when e < 0, none otherwise.
int ExactFractionDigits(double value) {
    if (value == 0) return 0;
    int exponent = 0;
    double mantissa = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
    // Shift the 53 significant bits into an integer, then drop trailing zeros.
    auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
    exponent -= 53;
    while ((bits & 1) == 0) {
        bits >>= 1;
        ++exponent;
    }
    return exponent < 0 ? -exponent : 0;
}

// Adds one unit in the last place to a run of decimal digits with an optional
// point, carrying to the left ("9.99" gives "10.00").
void RoundUpLastDigit(std::string& digits) {
    std::size_t k = digits.size();
    while (k > 0) {
        --k;
        if (digits[k] == '.') continue;
        if (digits[k] < '9') {
            ++digits[k];
            return;
        }
        digits[k] = '0';
    }
    digits.insert(0, 1, '1');
}
}  // namespace

std::string FixedText(double value, int decimals) {
    if (!std::isfinite(value)) return Special(value);
    decimals = std::clamp(decimals, 0, 99);
    const double magnitude = std::fabs(value);
    char buf[420];  // room for the largest double in fixed form with 100 places
    std::string digits;
    if (ExactFractionDigits(magnitude) == decimals + 1) {
        // An exact tie: the digit after the last kept one is a 5 with nothing
        // behind it. The library rounds those to even; we round them up.
        const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, decimals + 1);
        digits.assign(buf, r.ptr - 1);
        if (decimals == 0) digits.pop_back();  // the point
        RoundUpLastDigit(digits);
    } else {
        const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, decimals);
        digits.assign(buf, r.ptr);
    }
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return (std::signbit(value) && !zero) ? "-" + digits : digits;
}

std::string TrimmedFixedText(double value, int maxDecimals) {
    std::string text = FixedText(value, maxDecimals);
    if (!std::isfinite(value) || text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

}  // namespace engine
