/*
 * Turns the text of a colour value into a Color32, or nullopt when it is neither complete hex nor
 * a listed name. One matching pair of quotes comes off first; a leading '#' then commits the value
 * to the hex route, and other text is looked up in a fixed table. Names must match exactly, so
 * "Red" or " red" finds nothing.
 */
#include "engine/text/RichTextColor.h"

#include <utility>

#include "engine/text/Escapes.h"

namespace engine {

namespace {

std::string_view Unquoted(std::string_view v) {
    // The length check stops a lone quote mark from counting as both its own opening and closing.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

std::optional<Color32> ParseRichTextColor(std::string_view v) {
    v = Unquoted(v);
    if (!v.empty() && v.front() == '#') {
        if (v.size() != 7 && v.size() != 9) return std::nullopt;
        // Alpha starts opaque and only the nine-character form overwrites it: "#102030" gives {16,
        // 32, 48, 255}.
        std::uint8_t ch[4] = {0, 0, 0, 255};
        for (std::size_t k = 0; k + 1 < v.size(); k += 2) {
            const int hi = HexDigitValue(v[k + 1]), lo = k + 2 < v.size() ? HexDigitValue(v[k + 2]) : -1;
            if (hi < 0 || lo < 0) return std::nullopt;
            ch[k / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        return Color32{ch[0], ch[1], ch[2], ch[3]};
    }
    static const std::pair<std::string_view, Color32> named[] = {
        {"aqua", {0, 255, 255, 255}},      {"black", {0, 0, 0, 255}},       {"blue", {0, 0, 255, 255}},
        {"brown", {165, 42, 42, 255}},     {"cyan", {0, 255, 255, 255}},    {"darkblue", {0, 0, 160, 255}},
        {"fuchsia", {255, 0, 255, 255}},   {"green", {0, 128, 0, 255}},     {"grey", {128, 128, 128, 255}},
        {"gray", {128, 128, 128, 255}},    {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},
        {"magenta", {255, 0, 255, 255}},   {"maroon", {128, 0, 0, 255}},    {"navy", {0, 0, 128, 255}},
        {"olive", {128, 128, 0, 255}},     {"orange", {255, 165, 0, 255}},  {"purple", {128, 0, 128, 255}},
        {"red", {255, 0, 0, 255}},         {"silver", {192, 192, 192, 255}}, {"teal", {0, 128, 128, 255}},
        {"white", {255, 255, 255, 255}},   {"yellow", {255, 255, 0, 255}},
    };
    for (const auto& [name, c] : named)
        if (v == name) return c;
    return std::nullopt;
}

}  // namespace engine
