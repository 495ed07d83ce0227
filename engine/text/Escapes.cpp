/*
 * Turns percent escapes into raw bytes in a single pass, using the hex digit lookup to validate
 * each pair.
 */
#include "engine/text/Escapes.h"

namespace engine {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound keeps both digit reads inside the text, so a trailing "%4" is copied
        // literally.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexDigitValue(text[i + 1]);
            const int lo = HexDigitValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                // The loop's own increment skips the third character; decoded output is never
                // rescanned, so "%2541" gives "%41".
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace engine
