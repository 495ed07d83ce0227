#pragma once
// The text generator: lays a UI text out into glyph quads.
//
// The contract that text components build on:
//  1. Positions are pixels (rect units times the settings' scaleFactor)
//     relative to the rect's pivot: the extents span x from
//     -pivot.x * width to (1 - pivot.x) * width and y from
//     -pivot.y * height to (1 - pivot.y) * height.
//  2. Each quad lists its corners top-left, top-right, bottom-right,
//     bottom-left.
//  3. Every UTF-16 unit of the input gets one quad, markup and white space
//     included, and one more "end quad" follows the last: 4 * units + 4
//     vertices. Units that draw nothing (spaces, line feeds, control
//     characters, rich-text tags, the low half of a surrogate pair) get a
//     degenerate quad at the pen position on the baseline.
//  4. With wrapping on, lines break after spaces and around wide (CJK)
//     characters and image placeholders; a word longer than the line
//     breaks between characters. Every line holds at least one glyph, so
//     a layout width of 0 stacks the glyphs one per line. "\n" always
//     breaks.
//  5. Lines are aligned on the extents by the nine anchors (upper, middle,
//     lower; left, centre, right); trailing spaces do not count towards a
//     line's width.
//  6. With vertical truncation, whole lines that do not fit the height are
//     dropped with everything after them: such a text gives fewer than
//     4 * length + 4 vertices (the end quad still closes the output).
//  7. With rich text on, <b> <i> <color=...> <size=N> <material=N> and
//     their closing tags, and <quad ...>, are markup. A closing tag with no
//     open tag of its name, and a tag that does not parse, are plain text.
//     <quad ... size=S ... width=W> puts an image placeholder S * W wide and
//     S tall (points; S defaults to the current size, W to 1) on the tag's
//     first unit, boxed like a glyph of size S.
//
// Line boxes: a line is as tall as the largest size on it (the base size
// for an empty one) times lineSpacing; its baseline lies 0.8 of that size
// below its top. The empty text has no lines and height 0; a final "\n"
// opens one more, empty line.
//
// Best fit picks the largest whole size from resizeTextMinSize to
// resizeTextMaxSize at which the text fits the extents (or the minimum).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/graphics/UIVertex.h"

namespace engine {

class Font;

// A rich-text tag is at most this many units, "<" and ">" included; a
// longer one is plain text (so the search for its ">" stays short on long
// texts full of "<").
inline constexpr std::size_t kMaxRichTextTagLength = 256;

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

// The anchor point of an alignment: x 0, 0.5, 1 for left, centre, right;
// y 1, 0.5, 0 for upper, middle, lower.
Vec2 TextAnchorPivot(TextAnchor anchor);

struct TextGenerationSettings {
    const Font* font = nullptr;                                      // Metric source; none lays out nothing.
    Color color = Color::white();                                    // Vertex colour outside <color> tags.
    int fontSize = 14;                                               // Points.
    float lineSpacing = 1.0f;                                        // Line height factor.
    bool richText = true;                                            // Tags are markup.
    float scaleFactor = 1.0f;                                        // Pixels per rect unit.
    FontStyle fontStyle = FontStyle::Normal;                         // Style (the metric ignores it).
    TextAnchor textAnchor = TextAnchor::UpperLeft;                   // Alignment.
    bool alignByGeometry = false;                                    // Glyph boxes equal advances here.
    bool resizeTextForBestFit = false;                               // Search the size that fits.
    int resizeTextMinSize = 10;                                      // Best-fit lower bound.
    int resizeTextMaxSize = 40;                                      // Best-fit upper bound.
    bool updateBounds = false;                                       // Kept for callers; bounds are always computed.
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;  // Drop lines below the extents.
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;  // Wrap at the extents' width.
    Vec2 generationExtents{0.0f};                                    // Rect size, rect units.
    Vec2 pivot{0.5f};                                                // Rect pivot.
    bool generateOutOfBounds = false;                                // Kept for callers.

    friend bool operator==(const TextGenerationSettings&, const TextGenerationSettings&) = default;
};

struct UILineInfo {
    int startCharIdx = 0;  // First unit of the line.
    float height = 0.0f;   // Line box height, pixels.
    float topY = 0.0f;     // Top of the line box, pixels from the pivot.
    float leading = 0.0f;  // Extra height from line spacing.
};

class TextGenerator {
public:
    // Lays the text out; the same text and settings as the last call keep
    // the last result. False (and no output) without a font.
    bool Populate(const std::u16string& text, const TextGenerationSettings& settings);
    bool PopulateWithErrors(const std::u16string& text, const TextGenerationSettings& settings) {
        return Populate(text, settings);
    }
    // Forgets the cached result.
    void Invalidate();

    const std::vector<UIVertex>& verts() const { return verts_; }
    int vertexCount() const { return static_cast<int>(verts_.size()); }
    // Units laid out (those of the kept lines) plus one for the end.
    int characterCount() const { return characterCount_; }
    int characterCountVisible() const { return characterCount_ > 0 ? characterCount_ - 1 : 0; }
    const std::vector<UILineInfo>& lines() const { return lines_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // The box of everything laid out, pixels from the pivot.
    const Rect& rectExtents() const { return rectExtents_; }
    int fontSizeUsedForBestFit() const { return fontSizeUsedForBestFit_; }

    // The widest line without wrapping, and the height of every line with
    // wrapping as the settings ask; both in pixels.
    float GetPreferredWidth(const std::u16string& text, const TextGenerationSettings& settings);
    float GetPreferredHeight(const std::u16string& text, const TextGenerationSettings& settings);

private:
    std::vector<UIVertex> verts_;      // Four per laid-out unit, then the end quad.
    std::vector<UILineInfo> lines_;    // Kept lines.
    Rect rectExtents_;                 // Box of the output.
    int characterCount_ = 0;           // Units laid out + 1.
    int fontSizeUsedForBestFit_ = 0;   // Size chosen (the plain size without best fit).
    bool valid_ = false;               // The cache below describes verts_.
    std::u16string lastText_;          // Text of the last Populate.
    TextGenerationSettings lastSettings_;  // Settings of the last Populate.
};

}  // namespace engine
