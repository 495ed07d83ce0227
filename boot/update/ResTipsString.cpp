/*
 * Turns the text of the tip resource into a map from number to text and answers lookups in it. A
 * lookup on an empty table runs Load, which clears the table, fetches the resource and hands its
 * text to LoadText; that cuts the text into lines and fields and resolves the escapes of the
 * second field. The table and the told-once flag are static, so callers share them. A bad line
 * costs only itself, because its error is caught inside the loop.
 */
#include "boot/update/ResTipsString.h"

#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "boot/update/TextLines.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/text/Escapes.h"
#include "engine/ui/graphics/Text.h"

namespace Utils {

namespace {

std::vector<std::string_view> SplitTipLines(std::string_view text) {
    // Lines end at "\r\n" or "\n"; a lone "\r" stays in the line.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') continue;
        // The test i > start keeps the look-back inside the current line. For "a\r\nb" the first
        // line ends at 1 and the next one starts at 3.
        std::size_t end = i > start && text[i - 1] == '\r' ? i - 1 : i;
        lines.push_back(text.substr(start, end - start));
        start = i + 1;
    }
    // The rest after the last "\n" is pushed even when it is empty; LoadText skips such a line
    // because its first field is no number.
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

std::string UnescapeTip(std::string_view s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            // Copy a run of plain bytes through the UTF-16 form.
            std::size_t j = s.find('\\', i);
            if (j == std::string_view::npos) j = s.size();
            out += engine::Utf8ToUtf16(s.substr(i, j - i));
            // The loop's own ++i then lands on the backslash at j, or on the end of the text.
            i = j - 1;
            continue;
        }
        if (i + 1 >= s.size()) throw std::invalid_argument("illegal \\ at end of pattern");
        char c = s[++i];
        switch (c) {
            case 'n':
                out += u'\n';
                break;
            case 't':
                out += u'\t';
                break;
            case 'r':
                out += u'\r';
                break;
            case '0':
                out += u'\0';
                break;
            case '\\':
                out += u'\\';
                break;
            case '"':
                out += u'"';
                break;
            case '\'':
                out += u'\'';
                break;
            case 'u': {
                int v = 0;
                for (int k = 1; k <= 4; ++k) {
                    int h = i + k < s.size() ? engine::HexDigitValue(s[i + k]) : -1;
                    if (h < 0) throw std::invalid_argument("insufficient hexadecimal digits");
                    v = v * 16 + h;
                }
                out += static_cast<char16_t>(v);
                i += 4;
                break;
            }
            default:
                throw std::invalid_argument(fmt::format("unrecognized escape sequence \\{}", c));
        }
    }
    return engine::Utf16ToUtf8(out);
}

void ResTipsString::LoadText(std::string_view text) {
    for (std::string_view line : SplitTipLines(text)) {
        std::vector<std::string_view> f = boot::Split(line, ',');
        // Split gives at least one part, so f[0] exists even for an empty line.
        auto number = boot::ParseInt32(f[0]);
        if (!number) continue;
        try {
            if (f.size() < 2) throw std::invalid_argument(fmt::format("tip {} has no text", *number));
            if (tipsDic.contains(*number))
                throw std::invalid_argument(
                    fmt::format("tip {} is listed twice; the first text is kept", *number));
            // UnescapeTip runs before anything is inserted, so a bad escape leaves no entry for
            // this number.
            tipsDic.emplace(*number, UnescapeTip(f[1]));
        } catch (const std::invalid_argument& e) {
            engine::Log::Error(fmt::format("ResTipsString Load Error = {}", e.what()));
        }
    }
}

void ResTipsString::Load() {
    tipsDic.clear();
    auto asset = engine::Resources::Load("res_tips");
    if (!asset) {
        // Loose scripts in the editor come without the built-in resources:
        // there the missing table is expected, said once, as information.
        if (engine::Application::isEditor) {
            if (!missingReported)
                engine::Log::Info("ResTipsString: there is no tip table (the resource res_tips); tips read empty");
            missingReported = true;
            return;
        }
        engine::Log::Error("ResTipsString Load Error = the resource res_tips is missing");
        return;
    }
    LoadText(asset->text());
}

std::string ResTipsString::GetTips(int key) {
    // A table that is still empty after a load is tried again at the next lookup.
    if (tipsDic.empty()) Load();
    auto it = tipsDic.find(key);
    return it == tipsDic.end() ? std::string() : it->second;
}

}  // namespace Utils
