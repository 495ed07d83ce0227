// Log lines with editor markup rendered for a terminal: any text gives a
// bounded result in which every tag either became escapes or stays as
// written, text without markup is unchanged, and the terminal is left
// plain at the end of the line (the last escape is a reset).

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/log/TerminalMarkup.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string out = engine::RenderMarkupForTerminal(in);
    if (in.find('<') == std::string_view::npos) fuzz::Require(out == in);
    // Tags only turn into escapes; a rendered tag is at least three bytes
    // ("<b>") and costs at most a reset, bold, italic and a colour.
    fuzz::Require(out.size() <= in.size() * 16 + 8);
    fuzz::Require(std::count(out.begin(), out.end(), '<') <= std::count(in.begin(), in.end(), '<'));
    if (in.find('\x1b') == std::string_view::npos)
        if (const std::size_t last = out.rfind('\x1b'); last != std::string::npos)
            fuzz::Require(out.compare(last, 4, "\x1b[0m") == 0);
    return 0;
}
