#pragma once
// Printed figures shared by the simulator's modes.

#include <string>

#include <fmt/format.h>

#include "engine/text/NumberText.h"

namespace uisim {

// v with `digits` decimals; a negative zero prints as zero, so traces do not
// differ by the sign of a value that rounds away.
inline std::string Fixed(float v, int digits) {
    return engine::FixedText(v, digits);
}

}  // namespace uisim
