#include "engine/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

std::string FixedText(double value, int decimals) {
    if (!std::isfinite(value)) return Special(value);
    decimals = std::clamp(decimals, 0, 15);
    char buf[400];  // room for the largest double in fixed form
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

}  // namespace engine
