/*
 * Turns rich text tags into ANSI escapes in one pass from left to right. Plain text is copied, and
 * each tag is either tracked in a list of open tags or copied as written. One ANSI reset ends all
 * styles at once, so every change of a rendered tag resets the terminal and sets again what is
 * still open, as StateEscape works out from the list.
 */
#include "engine/log/TerminalMarkup.h"

#include <optional>
#include <vector>

#include <fmt/format.h>

#include "engine/text/RichTextColor.h"

namespace engine {

namespace {

enum class Style { Colour, Bold, Italic };

struct Open {
    Style style;      // What the tag opened.
    // An unrendered tag is tracked too, so that its close tag pairs with it and is also printed as
    // text.
    bool rendered;    // It became an escape (an unknown colour stays text).
    Color32 colour;   // For a rendered colour.
};

// The escapes that put the terminal into the state of the open tags.
std::string StateEscape(const std::vector<Open>& open) {
    std::string out = "\x1b[0m";
    bool bold = false, italic = false;
    const Open* colour = nullptr;
    for (const Open& o : open) {
        if (!o.rendered) continue;
        if (o.style == Style::Bold) bold = true;
        if (o.style == Style::Italic) italic = true;
        // The last rendered colour wins, which is the innermost one; closing it brings back the
        // colour around it.
        if (o.style == Style::Colour) colour = &o;
    }
    if (bold) out += "\x1b[1m";
    if (italic) out += "\x1b[3m";
    if (colour) out += fmt::format("\x1b[38;2;{};{};{}m", colour->colour.r, colour->colour.g, colour->colour.b);
    return out;
}

// The tag at the start of `rest` ("<...>"), its length or 0.
std::size_t TagLength(std::string_view rest) {
    const std::size_t close = rest.find('>');
    if (close == std::string_view::npos) return 0;
    const std::size_t nextOpen = rest.find('<', 1);
    // Another '<' before the '>' makes the first one plain text: in "a < b <b>" the first gives 0
    // and the second is still read as a tag.
    if (nextOpen != std::string_view::npos && nextOpen < close) return 0;
    return close + 1;
}

}  // namespace

std::string RenderMarkupForTerminal(std::string_view text) {
    if (text.find('<') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size() + 32);
    std::vector<Open> open;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, lt - i));
        const std::size_t length = TagLength(text.substr(lt));
        if (length == 0) {
            out += '<';
            i = lt + 1;
            continue;
        }
        // The length counts both brackets, so "<b>" has length 3 and a name of 1 character.
        const std::string_view tag = text.substr(lt + 1, length - 2);
        const std::string_view whole = text.substr(lt, length);
        i = lt + length;

        std::optional<Style> opens, closes;
        std::optional<Color32> colour;
        if (tag == "b") opens = Style::Bold;
        else if (tag == "i") opens = Style::Italic;
        else if (tag == "/b") closes = Style::Bold;
        else if (tag == "/i") closes = Style::Italic;
        else if (tag == "/color") closes = Style::Colour;
        else if (tag.starts_with("color=")) {
            opens = Style::Colour;
            colour = ParseRichTextColor(tag.substr(6));
        }

        if (opens) {
            const bool rendered = *opens != Style::Colour || colour.has_value();
            open.push_back({*opens, rendered, colour.value_or(Color32{})});
            if (rendered) {
                out += StateEscape(open);
            } else {
                out.append(whole);
            }
        } else if (closes) {
            // Searches from the innermost tag outwards, so tags may close out of order: in
            // "<b><i>x</b>" the bold entry goes and italic stays on.
            auto it = open.rbegin();
            while (it != open.rend() && it->style != *closes)
                ++it;
            if (it == open.rend()) {
                out.append(whole);
                continue;
            }
            const bool rendered = it->rendered;
            // A reverse iterator's base() is one element further on, so the next one's base() is
            // the match itself. `rendered` is read first because the erase invalidates `it`.
            open.erase(std::next(it).base());
            if (rendered)
                out += StateEscape(open);
            else
                out.append(whole);
        } else {
            out.append(whole);
        }
    }
    // A tag left open still ends with the line.
    for (const Open& o : open)
        if (o.rendered) {
            // One reset ends every style, and none is needed if only unrendered tags are left.
            out += "\x1b[0m";
            break;
        }
    return out;
}

}  // namespace engine
