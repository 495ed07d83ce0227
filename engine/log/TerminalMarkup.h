#pragma once
// Editor markup in log lines (<color=...>, <b>, <i>) as a terminal shows
// it: ANSI colour (24-bit) and bold or italic, every style reset at the end
// of the line. A tag that is not markup (an unknown colour, a close with no
// open tag) stays as written. Only the log's stderr sink uses this, and
// only when stderr is a terminal; every other output keeps the markup.

#include <string>
#include <string_view>

namespace engine {

std::string RenderMarkupForTerminal(std::string_view text);

}  // namespace engine
