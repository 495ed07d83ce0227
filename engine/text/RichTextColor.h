#pragma once
// The colour value of rich-text markup (<color=...>): "#RRGGBB",
// "#RRGGBBAA" or one of the named colours, optionally in quotes. Shared by
// the text generator and the log's terminal rendering, so both read the
// same markup alike.

#include <optional>
#include <string_view>

#include "engine/math/Color32.h"

namespace engine {

std::optional<Color32> ParseRichTextColor(std::string_view value);

}  // namespace engine
