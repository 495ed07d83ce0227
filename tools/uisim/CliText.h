#pragma once
// Printed figures shared by the simulator's modes.

#include <string>

#include <fmt/format.h>

namespace uisim {

// v with `digits` decimals; a negative zero prints as zero, so traces do not
// differ by the sign of a value that rounds away.
inline std::string Fixed(float v, int digits) {
    std::string s = fmt::format("{:.{}f}", v, digits);
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

}  // namespace uisim
