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

void AppendText(std::string& out, std::int32_t value) { out += std::to_string(value); }
void AppendText(std::string& out, std::int64_t value) { out += std::to_string(value); }
void AppendText(std::string& out, float value) { out += FloatText(value); }
void AppendText(std::string& out, bool value) { out += value ? "True" : "False"; }
void AppendText(std::string& out, const std::string& value) { out += value; }

}  // namespace Config
