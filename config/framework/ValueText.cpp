#include "config/framework/ValueText.h"

#include <charconv>
#include <cmath>

namespace Config {

std::string FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    // The general form of printf's %G: fixed for exponents below the
    // precision, trailing zeros dropped, exponent of two digits or more.
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::general, 7);
    std::string out(buf, r.ptr);
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

}  // namespace Config
