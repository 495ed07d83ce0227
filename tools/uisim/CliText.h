#pragma once
// Number options and printed figures shared by the simulator's modes.

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "engine/text/NumberText.h"

namespace uisim {

// The whole text as a finite number within [lo, hi], or nothing.
inline std::optional<float> Number(std::string_view text, float lo, float hi) {
    float v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < lo || v > hi) return std::nullopt;
    return v;
}

// v with `digits` decimals; a negative zero prints as zero, so traces do not
// differ by the sign of a value that rounds away.
inline std::string Fixed(float v, int digits) {
    return engine::FixedText(v, digits);
}

}  // namespace uisim
