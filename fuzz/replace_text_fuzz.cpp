// Replaceable cutscene texts: an authored format with {0}..{9} filled from
// the scripts' words. Checks: a text that formats comes out no longer than
// it went in (each word here is shorter than its placeholder) and without
// an error; a text that does not format has one.

#include <array>
#include <string>

#include "presentation/cutscene/ActionClips.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    const std::string format(reinterpret_cast<const char*>(data), size);
    std::array<std::string, 10> args;
    for (int i = 0; i < 10; ++i) args[static_cast<std::size_t>(i)] = "w" + std::to_string(i);
    std::string out;
    std::string error;
    if (FormatReplaceText(format, args, out, error)) {
        if (!error.empty()) __builtin_trap();
        if (out.size() > format.size()) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
