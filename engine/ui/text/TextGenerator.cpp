/*
 * Turns a UTF-16 text into quads in steps: ReadUnits classifies and sizes the input units,
 * BreakLines groups them into lines, and Populate places the lines on the extents and writes
 * vertices. MakeLayout runs the first two steps, so best fit and the preferred sizes measure with
 * the same code that draws. Units and lines stay in input order without gaps, which lets vertices
 * be matched to the text by index. Populate keeps its output with the text and settings it came
 * from and reuses it while both are unchanged; the preferred sizes leave that output alone.
 */
#include "engine/ui/text/TextGenerator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/math/Color32.h"
#include "engine/text/RichTextColor.h"
#include "engine/ui/text/Font.h"

namespace engine {

namespace {

constexpr std::size_t kMaxTagLength = kMaxRichTextTagLength;
// Slack in the fit tests, pixels: float sums of exact sizes may land a hair
// past an edge they touch.
constexpr float kFitSlack = 1e-3f;

enum class Kind : std::uint8_t {
    Glyph,    // Draws a glyph.
    Quad,     // Draws an image placeholder.
    Space,    // Advances, draws nothing, may end a line.
    Newline,  // Ends a line.
    Hidden,   // Zero width, draws nothing (controls, low surrogates).
    Markup,   // Part of a rich-text tag.
};

// Sizes are settled here in pixels, so breaking and placing need neither the text nor the tags
// again.
struct Unit {
    Kind kind = Kind::Glyph;   // What the unit does.
    bool wide = false;         // Lines may break before and after it.
    float advance = 0.0f;      // Pen movement, pixels.
    float size = 0.0f;         // Box size (glyph height), pixels; 0 takes no room.
    Color32 color;             // Vertex colour.
};

// Lines cover the units without gap or overlap: each starts where the one before ended. Line feeds
// and trailing spaces belong to the line they end, although width leaves them out.
struct Line {
    int start = 0;         // First unit.
    int end = 0;           // One past the last unit.
    float width = 0.0f;    // Up to the end of its last glyph.
    float size = 0.0f;     // Largest size on it.
};

struct Layout {
    std::vector<Unit> units;  // One per input unit.
    std::vector<Line> lines;  // Every line, before truncation.
    float baseSize = 0.0f;    // Pixel size outside <size> tags.
};

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Gives an empty string as soon as one unit is above 0x7E; ReadTag takes that, like an empty "<>",
// as not a tag.
std::string Ascii(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (c > 0x7E) return {};
        out += static_cast<char>(c);
    }
    return out;
}

// The length check keeps a lone quote from counting as both the opening and the closing one.
std::string_view Unquoted(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The whole text must be a finite number of 0 or more: "12" and "1.5" pass, while "12px", "1e3"
// (fixed format stops at the e), "inf" and "-1" fail. On failure out keeps its value, which the
// quad attributes rely on for their defaults.
bool ParseNumber(std::string_view v, float& out) {
    v = Unquoted(v);
    if (v.empty()) return false;
    float f = 0.0f;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), f, std::chars_format::fixed);
    if (ec != std::errc() || ptr != v.data() + v.size() || !std::isfinite(f) || f < 0.0f) return false;
    out = f;
    return true;
}

// The rich-text state while units are read.
struct TagState {
    std::vector<float> sizes;     // Open <size> values, pixels.
    std::vector<Color32> colors;  // Open <color> values.
    int bold = 0;                 // Open <b>.
    int italic = 0;               // Open <i>.
    int material = 0;             // Open <material>.
};

// The default value, with length 0, is how ReadTag reports plain text.
struct Tag {
    std::size_t length = 0;  // Units from "<" to ">" inclusive; 0: not a tag.
    bool quad = false;       // An image placeholder.
    float quadSize = -1.0f;  // Points; below 0 for the current size.
    float quadWidth = 1.0f;  // Width factor.
};

// Reads the tag at text[at] == '<' and applies it to the state.
Tag ReadTag(std::u16string_view text, std::size_t at, TagState& st, float scale) {
    // The search ends at the length limit or at the next "<", so in "a < b <i>" the first "<"
    // stays text and the second still opens a tag.
    const std::size_t limit = std::min(text.size(), at + kMaxTagLength);
    std::size_t close = at + 1;
    while (close < limit && text[close] != u'>' && text[close] != u'<')
        ++close;
    if (close >= limit || text[close] != u'>') return {};
    const std::string body = Ascii(text.substr(at + 1, close - at - 1));
    if (body.empty()) return {};
    Tag tag;
    tag.length = close - at + 1;
    std::string_view b(body);
    if (b.front() == '/') {
        b.remove_prefix(1);
        // The closing helpers change the state only when something is open. Each tag name has its
        // own stack or count, so tags need not nest: "<b><i></b></i>" closes both.
        auto pop = [](auto& stack) {
            if (stack.empty()) return false;
            stack.pop_back();
            return true;
        };
        auto dec = [](int& n) {
            if (n == 0) return false;
            --n;
            return true;
        };
        bool ok = (b == "b" && dec(st.bold)) || (b == "i" && dec(st.italic)) ||
                  (b == "color" && pop(st.colors)) || (b == "size" && pop(st.sizes)) ||
                  (b == "material" && dec(st.material));
        return ok ? tag : Tag{};
    }
    if (b == "b") {
        ++st.bold;
        return tag;
    }
    if (b == "i") {
        ++st.italic;
        return tag;
    }
    // Matches name directly followed by "=" and hands back the rest: "size=20" gives "20", while
    // "size" alone or "sizes=20" does not match.
    auto value = [&](std::string_view name, std::string_view& v) {
        if (b.size() <= name.size() || b.substr(0, name.size()) != name || b[name.size()] != '=') return false;
        v = b.substr(name.size() + 1);
        return true;
    };
    std::string_view v;
    if (value("color", v)) {
        const std::optional<Color32> c = ParseRichTextColor(v);
        if (!c) return {};
        st.colors.push_back(*c);
        return tag;
    }
    if (value("size", v)) {
        float s = 0.0f;
        if (!ParseNumber(v, s)) return {};
        // Scaled like the base size but independent of it, so best fit, which varies only the base
        // size, leaves tagged text at its own size.
        st.sizes.push_back(s * scale);
        return tag;
    }
    if (value("material", v)) {
        // The number only has to parse; the count is kept so that a closing tag can find its
        // partner.
        float m = 0.0f;
        if (!ParseNumber(v, m)) return {};
        ++st.material;
        return tag;
    }
    // The character after "quad" is checked so that a longer word is not taken for it. Attributes
    // are split at spaces, and one with an unknown key or a bad number is passed over without
    // rejecting the tag.
    if (b.substr(0, 4) == "quad" && (b.size() == 4 || b[4] == ' ' || b[4] == '/')) {
        tag.quad = true;
        std::string_view rest = b.substr(4);
        while (!rest.empty()) {
            const std::size_t sp = rest.find(' ');
            std::string_view attr = rest.substr(0, sp);
            rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp + 1);
            if (!attr.empty() && attr.back() == '/') attr.remove_suffix(1);
            const std::size_t eq = attr.find('=');
            if (eq == std::string_view::npos) continue;
            const std::string_view key = attr.substr(0, eq), val = attr.substr(eq + 1);
            float f = 0.0f;
            if (key == "size" && ParseNumber(val, f)) tag.quadSize = f;
            if (key == "width" && ParseNumber(val, f)) tag.quadWidth = f;
        }
        return tag;
    }
    return {};
}

// The result has one entry per UTF-16 unit, at the same index as in the text. A tag that is
// refused leaves the state untouched, and its "<" falls through to be laid out as a glyph.
std::vector<Unit> ReadUnits(std::u16string_view text, const TextGenerationSettings& s, float baseSize) {
    std::vector<Unit> units(text.size());
    TagState st;
    const Color32 plain = ToColor32(s.color);
    const float scale = s.scaleFactor;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Read before the tag is applied, so a tag's own units keep the outer colour and its
        // effect starts after the ">".
        const float size = st.sizes.empty() ? baseSize : st.sizes.back();
        const Color32 color = st.colors.empty() ? plain : st.colors.back();
        Unit& u = units[i];
        u.color = color;
        if (c == u'<' && s.richText) {
            Tag tag = ReadTag(text, i, st, scale);
            if (tag.length > 0) {
                for (std::size_t k = i; k < i + tag.length; ++k) {
                    units[k].kind = Kind::Markup;
                    units[k].color = color;
                }
                if (tag.quad) {
                    // The tag's first unit turns from markup into the image: size=20 and width=1.5
                    // at scale 1 give a box 20 tall and 30 wide.
                    const float qs = tag.quadSize < 0.0f ? size : tag.quadSize * scale;
                    u.kind = Kind::Quad;
                    u.wide = true;
                    u.size = qs;
                    u.advance = qs * tag.quadWidth;
                }
                // One less than the length, because the loop's own step adds the last one.
                i += tag.length - 1;
                continue;
            }
        }
        if (c == u'\n') {
            u.kind = Kind::Newline;
            u.size = size;
        } else if (c == u' ') {
            u.kind = Kind::Space;
            u.size = size;
            u.advance = Font::Advance(c, size);
        } else if (c < 0x20 || c == 0x7F) {
            u.kind = Kind::Hidden;
        } else {
            char32_t cp = c;
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The first half carries the glyph and its advance; the second is hidden
                // but keeps its entry, so indexes still match the text.
                cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                units[i + 1].kind = Kind::Hidden;
                units[i + 1].color = color;
            }
            u.kind = Kind::Glyph;
            u.size = size;
            u.advance = Font::Advance(cp, size);
            u.wide = cp >= 0x2E80;
            if (cp != c) ++i;
        }
    }
    return units;
}

// Fills lines greedily, remembering the last place a break is allowed and the width up to there.
// With a limit of 30 and advances of 5, "aaa bbb" overflows at the last b (30 + 5); the cut goes
// back to index 4, after the space, and the first line is 15 wide. A line is only wrapped once it
// holds a glyph, so each round moves start forward.
std::vector<Line> BreakLines(const std::vector<Unit>& units, bool wrap, float limit, float baseSize) {
    std::vector<Line> lines;
    const int n = static_cast<int>(units.size());
    int start = 0;
    bool afterNewline = false;
    while (start < n) {
        float x = 0.0f, xGlyph = 0.0f, widthAtBreak = 0.0f;
        int glyphs = 0, breakAt = -1;
        int i = start;
        bool ended = false;
        for (; i < n; ++i) {
            const Unit& u = units[static_cast<std::size_t>(i)];
            if (u.kind == Kind::Newline) {
                lines.push_back({start, i + 1, xGlyph, 0.0f});
                start = i + 1;
                ended = afterNewline = true;
                break;
            }
            if (u.kind == Kind::Space) {
                x += u.advance;
                // Leading spaces offer no break, as a cut there would leave a line without a
                // glyph.
                if (glyphs > 0) {
                    breakAt = i + 1;
                    widthAtBreak = xGlyph;
                }
                continue;
            }
            if (u.kind == Kind::Hidden || u.kind == Kind::Markup) continue;
            if (u.wide && glyphs > 0) {
                breakAt = i;
                widthAtBreak = xGlyph;
            }
            // x includes the spaces passed so far, while xGlyph stops at the last glyph; the test
            // needs the first and the line's width the second.
            if (wrap && glyphs > 0 && x + u.advance > limit + kFitSlack) {
                int cut = i;
                float w = xGlyph;
                if (breakAt > start) {
                    cut = breakAt;
                    w = widthAtBreak;
                } else {
                    // Tags just before the glyph go down with it.
                    while (cut > start && (units[static_cast<std::size_t>(cut - 1)].kind == Kind::Markup ||
                                           units[static_cast<std::size_t>(cut - 1)].kind == Kind::Hidden))
                        --cut;
                }
                lines.push_back({start, cut, w, 0.0f});
                start = cut;
                ended = true;
                afterNewline = false;
                break;
            }
            x += u.advance;
            xGlyph = x;
            ++glyphs;
            if (u.wide) {
                breakAt = i + 1;
                widthAtBreak = xGlyph;
            }
        }
        if (!ended) {
            lines.push_back({start, n, xGlyph, 0.0f});
            afterNewline = false;
            start = n;
        }
    }
    // A text ending in a line feed gets an empty last line, which gives the end quad a line of its
    // own to stand on.
    if (afterNewline) lines.push_back({n, n, 0.0f, 0.0f});
    for (Line& line : lines) {
        float size = 0.0f;
        bool any = false;
        for (int k = line.start; k < line.end; ++k) {
            const Unit& u = units[static_cast<std::size_t>(k)];
            if (u.kind == Kind::Markup || u.kind == Kind::Hidden) continue;
            size = any ? std::max(size, u.size) : u.size;
            any = true;
        }
        // Only a line without glyphs, images, spaces or a line feed falls back to the base size; a
        // blank line made by a line feed takes the size in force there.
        line.size = any ? size : baseSize;
    }
    return lines;
}

// The size is passed apart from the settings so that best fit can try others; s.fontSize is not
// read here.
Layout MakeLayout(const std::u16string& text, const TextGenerationSettings& s, int fontSize, bool wrap) {
    Layout layout;
    layout.baseSize = static_cast<float>(fontSize) * s.scaleFactor;
    layout.units = ReadUnits(text, s, layout.baseSize);
    layout.lines = BreakLines(layout.units, wrap, s.generationExtents.x * s.scaleFactor, layout.baseSize);
    return layout;
}

float TotalHeight(const std::vector<Line>& lines, float lineSpacing) {
    float h = 0.0f;
    for (const Line& l : lines)
        h += l.size * lineSpacing;
    return h;
}

float MaxWidth(const std::vector<Line>& lines) {
    float w = 0.0f;
    for (const Line& l : lines)
        w = std::max(w, l.width);
    return w;
}

// With wrapping on, only the height decides, since the lines were already broken to the width.
// Without it, the widest line must fit too.
bool Fits(const Layout& layout, const TextGenerationSettings& s) {
    const float h = s.generationExtents.y * s.scaleFactor, w = s.generationExtents.x * s.scaleFactor;
    if (TotalHeight(layout.lines, s.lineSpacing) > h + kFitSlack) return false;
    if (s.horizontalOverflow == HorizontalWrapMode::Overflow && MaxWidth(layout.lines) > w + kFitSlack)
        return false;
    return true;
}

}  // namespace

// Reads the anchor as a row and a column of a 3 by 3 grid: value 5 gives column 2 and row 1, so x
// is 1 and y is 0.5.
Vec2 TextAnchorPivot(TextAnchor anchor) {
    const int a = static_cast<int>(anchor);
    const float x = static_cast<float>(a % 3) * 0.5f;
    const float y = 1.0f - static_cast<float>(a / 3) * 0.5f;
    return {x, y};
}

void TextGenerator::Invalidate() {
    valid_ = false;
}

bool TextGenerator::Populate(const std::u16string& text, const TextGenerationSettings& s) {
    if (valid_ && text == lastText_ && s == lastSettings_) return s.font != nullptr;
    verts_.clear();
    lines_.clear();
    rectExtents_ = Rect();
    characterCount_ = 0;
    fontSizeUsedForBestFit_ = s.fontSize;
    // Stored before the font check, so that a repeated call without a font also takes the early
    // return and still gives false.
    lastText_ = text;
    lastSettings_ = s;
    valid_ = true;
    if (!s.font) return false;

    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    int size = s.fontSize;
    Layout layout;
    if (s.resizeTextForBestFit) {
        // The largest size that fits; the minimum when none does.
        int lo = std::min(s.resizeTextMinSize, s.resizeTextMaxSize), hi = s.resizeTextMaxSize;
        size = lo;
        // Bisection, which takes it that when a size fits, the smaller ones do too. From 10 to 40
        // with 17 the largest that fits, it tries 25, 17, 21, 19 and 18 and keeps 17.
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (Fits(MakeLayout(text, s, mid, wrap), s)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        fontSizeUsedForBestFit_ = size;
    }
    layout = MakeLayout(text, s, size, wrap);

    const float extW = s.generationExtents.x * s.scaleFactor, extH = s.generationExtents.y * s.scaleFactor;
    std::vector<Line>& lines = layout.lines;
    // Stops at the first line that does not fit, even if a smaller one after it would: three lines
    // of 10 in a height of 25 keep two.
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        float h = 0.0f;
        std::size_t keep = 0;
        while (keep < lines.size() && h + lines[keep].size * s.lineSpacing <= extH + kFitSlack)
            h += lines[keep++].size * s.lineSpacing;
        lines.resize(keep);
    }
    const Vec2 anchor = TextAnchorPivot(s.textAnchor);
    const float left = -s.pivot.x * extW;
    const float top = (1.0f - s.pivot.y) * extH;
    const float blockH = TotalHeight(lines, s.lineSpacing);
    // Shares out the spare height by the anchor: with extH 100, pivot 0.5 and a block of 20, top
    // is 50 and a middle anchor gives 50 - 80 * 0.5 = 10. A block taller than the extents makes
    // the spare height negative, so it sticks out below, on both sides or above.
    const float blockTop = top - (extH - blockH) * (1.0f - anchor.y);

    const int emitted = lines.empty() ? 0 : lines.back().end;
    verts_.reserve(static_cast<std::size_t>(emitted) * 4 + 4);
    characterCount_ = emitted + 1;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool anyBox = false;
    UIVertex v;
    auto corner = [&](float x, float y, const Color32& c, float u0, float v0) {
        v.position = Vec3(x, y, 0.0f);
        v.color = c;
        v.uv0 = Vec4(u0, v0, 0.0f, 0.0f);
        verts_.push_back(v);
    };
    // These starting values matter only when there are no lines; they place the end quad of an
    // empty text.
    float pen = left + extW * anchor.x, baseline = blockTop - Font::Ascent(layout.baseSize);
    float lineTop = blockTop;
    for (const Line& line : lines) {
        const float step = line.size * s.lineSpacing;
        lines_.push_back({line.start, step, lineTop, step - line.size});
        // Units of different sizes share this baseline, set by the largest. Extra line spacing
        // falls below the glyphs: size 10 with spacing 1.5 puts the baseline 8 under the top and
        // moves the next line down by 15.
        baseline = lineTop - Font::Ascent(line.size);
        pen = left + (extW - line.width) * anchor.x;
        for (int k = line.start; k < line.end; ++k) {
            const Unit& u = layout.units[static_cast<std::size_t>(k)];
            if (u.kind == Kind::Glyph || u.kind == Kind::Quad) {
                const float x0 = pen, x1 = pen + u.advance;
                const float y0 = baseline - Font::Descent(u.size), y1 = baseline + Font::Ascent(u.size);
                corner(x0, y1, u.color, 0, 1);
                corner(x1, y1, u.color, 1, 1);
                corner(x1, y0, u.color, 1, 0);
                corner(x0, y0, u.color, 0, 0);
                // The first box sets the bounds, so the origin is not drawn into them.
                if (!anyBox) {
                    minX = x0, maxX = x1, minY = y0, maxY = y1;
                    anyBox = true;
                } else {
                    minX = std::min(minX, x0), maxX = std::max(maxX, x1);
                    minY = std::min(minY, y0), maxY = std::max(maxY, y1);
                }
                pen = x1;
            } else {
                // Four equal corners keep four vertices per unit, so unit k starts at vertex 4 *
                // k.
                for (int c = 0; c < 4; ++c)
                    corner(pen, baseline, u.color, 0, 0);
                if (u.kind == Kind::Space) pen += u.advance;
            }
        }
        lineTop -= step;
    }
    // The end quad: where the pen stopped.
    for (int c = 0; c < 4; ++c)
        corner(pen, baseline, ToColor32(s.color), 0, 0);
    if (anyBox) rectExtents_ = Rect(minX, minY, maxX - minX, maxY - minY);
    return true;
}

// Lays out without wrapping, so the extents have no effect, and uses the plain font size even when
// best fit is on.
float TextGenerator::GetPreferredWidth(const std::u16string& text, const TextGenerationSettings& settings) {
    if (!settings.font) return 0.0f;
    return MaxWidth(MakeLayout(text, settings, settings.fontSize, false).lines);
}

// Wraps at the extents' width, but neither truncation nor best fit changes the result.
float TextGenerator::GetPreferredHeight(const std::u16string& text, const TextGenerationSettings& settings) {
    if (!settings.font) return 0.0f;
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    return TotalHeight(MakeLayout(text, settings, settings.fontSize, wrap).lines, settings.lineSpacing);
}

}  // namespace engine
