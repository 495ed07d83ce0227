/*
 * Turns a string and its settings into a quad mesh and into preferred sizes for the layout.
 * Setters store a changed value, raise measureVersion_ and mark vertices and layout dirty; the
 * size queries then find their cached result stale and measure again. Mesh and measurements use
 * separate generators, so a size query leaves the mesh generator's output alone. Both generate at
 * the canvas's scale factor, and the results are scaled back to rect units.
 */
#include "engine/ui/graphics/Text.h"

#include <array>

#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/graphics/VertexHelper.h"

namespace engine {

// The generators, cached sizes and font-texture guard are not copied. A copy starts at
// measureVersion_ 1 with cached versions of 0, so its first size query with a font measures
// afresh.
Text::Text(const Text& other)
    : Graphic(other),
      ILayoutElement(other),
      text_(other.text_),
      font_(other.font_),
      fontSize_(other.fontSize_),
      fontStyle_(other.fontStyle_),
      lineSpacing_(other.lineSpacing_),
      supportRichText_(other.supportRichText_),
      alignment_(other.alignment_),
      alignByGeometry_(other.alignByGeometry_),
      horizontalOverflow_(other.horizontalOverflow_),
      verticalOverflow_(other.verticalOverflow_),
      resizeTextForBestFit_(other.resizeTextForBestFit_),
      resizeTextMinSize_(other.resizeTextMinSize_),
      resizeTextMaxSize_(other.resizeTextMaxSize_) {}

void Text::SetTextU16(std::u16string text) {
    if (text == text_) return;
    text_ = std::move(text);
    // Raised before the marks, so a size query made from within them already misses the cache.
    ++measureVersion_;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SettingChanged() {
    ++measureVersion_;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetFont(FontPtr font) {
    if (font == font_) return;
    font_ = std::move(font);
    SettingChanged();
}

// Each generated setter returns early on an equal value: SetFontSize(14) on a new text marks
// nothing.
#define BRISEL_TEXT_SETTER(Name, member, Type)   \
    void Text::Set##Name(Type value) {           \
        if (value == member) return;             \
        member = value;                          \
        SettingChanged();                        \
    }
BRISEL_TEXT_SETTER(FontSize, fontSize_, int)
BRISEL_TEXT_SETTER(FontStyle, fontStyle_, FontStyle)
BRISEL_TEXT_SETTER(LineSpacing, lineSpacing_, float)
BRISEL_TEXT_SETTER(SupportRichText, supportRichText_, bool)
BRISEL_TEXT_SETTER(Alignment, alignment_, TextAnchor)
BRISEL_TEXT_SETTER(AlignByGeometry, alignByGeometry_, bool)
BRISEL_TEXT_SETTER(HorizontalOverflow, horizontalOverflow_, HorizontalWrapMode)
BRISEL_TEXT_SETTER(VerticalOverflow, verticalOverflow_, VerticalWrapMode)
BRISEL_TEXT_SETTER(ResizeTextForBestFit, resizeTextForBestFit_, bool)
BRISEL_TEXT_SETTER(ResizeTextMinSize, resizeTextMinSize_, int)
BRISEL_TEXT_SETTER(ResizeTextMaxSize, resizeTextMaxSize_, int)
#undef BRISEL_TEXT_SETTER

float Text::pixelsPerUnit() const {
    const Canvas* c = canvas();
    if (!c) return 1.0f;
    return c->scaleFactor();
}

TextGenerationSettings Text::GetGenerationSettings(const Vec2& extents) const {
    TextGenerationSettings s;
    s.generationExtents = extents;
    if (const RectTransform* rt = rectTransform()) s.pivot = rt->pivot();
    s.font = font_.get();
    s.color = color();
    s.fontSize = fontSize_;
    s.lineSpacing = lineSpacing_;
    s.richText = supportRichText_;
    s.scaleFactor = pixelsPerUnit();
    s.fontStyle = fontStyle_;
    s.textAnchor = alignment_;
    s.alignByGeometry = alignByGeometry_;
    s.resizeTextForBestFit = resizeTextForBestFit_;
    s.resizeTextMinSize = resizeTextMinSize_;
    s.resizeTextMaxSize = resizeTextMaxSize_;
    s.verticalOverflow = verticalOverflow_;
    s.horizontalOverflow = horizontalOverflow_;
    return s;
}

void Text::FontTextureChanged() {
    // The version goes up even under the guard, so cached sizes are dropped either way; only the
    // dirty marks are held back, which keeps a text from marking itself during its own mesh build.
    ++measureVersion_;
    if (disableFontTextureRebuiltCallback_) return;
    SetAllDirty();
}

// Without a font a text measures 0 (the scale factor is always above 0).
float Text::preferredWidth() const {
    if (!font_) return 0.0f;
    const float scale = pixelsPerUnit();
    Measured& m = preferredWidth_;
    // The scale is compared too, because it comes from the canvas and can change without passing
    // through a setter here.
    if (m.version == measureVersion_ && m.scale == scale) return m.value;
    const TextGenerationSettings s = GetGenerationSettings(Vec2(0.0f));
    m = {measureVersion_, scale, 0.0f, layoutGenerator_.GetPreferredWidth(text_, s) / s.scaleFactor};
    return m.value;
}

float Text::preferredHeight() const {
    if (!font_) return 0.0f;
    const RectTransform* rt = rectTransform();
    const float scale = pixelsPerUnit(), width = rt ? rt->rect().width : 0.0f;
    Measured& m = preferredHeight_;
    // The height also depends on the wrap width, so a resized rect measures again even with the
    // same text and scale.
    if (m.version == measureVersion_ && m.scale == scale && m.width == width) return m.value;
    const TextGenerationSettings s = GetGenerationSettings(Vec2(width, 0.0f));
    m = {measureVersion_, scale, width, layoutGenerator_.GetPreferredHeight(text_, s) / s.scaleFactor};
    return m.value;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    if (!font_) return;
    disableFontTextureRebuiltCallback_ = true;
    // Lowers the guard on every way out, including the early return for an empty mesh and an
    // exception.
    struct Lower {
        bool& flag;
        ~Lower() { flag = false; }
    } lower{disableFontTextureRebuiltCallback_};

    const RectTransform* rt = rectTransform();
    const TextGenerationSettings s = GetGenerationSettings(rt ? rt->rect().size() : Vec2(0.0f));
    generator_.PopulateWithErrors(text_, s);
    const std::vector<UIVertex>& verts = generator_.verts();
    const float unitsPerPixel = 1.0f / pixelsPerUnit();
    // The generator's last quad closes its output and is not drawn.
    const int count = static_cast<int>(verts.size()) - 4;
    vh.Clear();
    // With the end quad taken off, 4 vertices give a count of 0 and no vertices give -4; both
    // leave the mesh empty.
    if (count <= 0) return;
    // The first vertex alone decides the offset and all vertices move by it, so glyphs keep their
    // spacing. If its x is 10.25 and snaps to 10, every x moves by -0.25.
    const Vec2 first(verts[0].position.x * unitsPerPixel, verts[0].position.y * unitsPerPixel);
    const Vec2 offset = PixelAdjustPoint(first) - first;
    const bool snap = offset != Vec2(0.0f);
    std::array<UIVertex, 4> quad;
    for (int i = 0; i < count; ++i) {
        // i & 3 is the corner within the quad: vertices 4 to 7 refill slots 0 to 3, and the quad
        // is added at 7.
        UIVertex& v = quad[static_cast<std::size_t>(i & 3)];
        v = verts[static_cast<std::size_t>(i)];
        v.position *= unitsPerPixel;
        if (snap) {
            v.position.x += offset.x;
            v.position.y += offset.y;
        }
        if ((i & 3) == 3) vh.AddUIVertexQuad(quad);
    }
}

}  // namespace engine
