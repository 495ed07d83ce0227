/*
 * Turns the generator's single stack of glyphs into columns and writes them to the mesh.
 * OnPopulateMesh starts the layout, HandleText splits the text at line feeds, and AlignVertex
 * places each paragraph's quads. The results gather in _verts in scaled pixels, and OnPopulateMesh
 * converts them to units at the end. The running column count passes from paragraph to paragraph
 * and finally shifts the whole block sideways.
 */
#include "ui/text/VerticalText.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/graphics/VertexHelper.h"

using namespace engine;

void VerticalText::SetVerticalWidth(float width) {
    m_Width = std::max(0.0f, width);
    SetVerticesDirty();
}

void VerticalText::OnPopulateMesh(VertexHelper& toFill) {
    if (!font()) return;
    _verts.clear();
    generatorFailed_ = false;
    SetIgnoreFontTextureRebuilt(true);
    struct Lower {
        VerticalText& t;
        // The destructor lowers the flag on every way out, including the early return and an
        // exception.
        ~Lower() { t.SetIgnoreFontTextureRebuilt(false); }
    } lower{*this};

    const RectTransform* rt = rectTransform();
    const TextGenerationSettings settings = GetGenerationSettings(Vec2(0.0f, rt ? rt->rect().height : 0.0f));
    const int columns = HandleText(textU16(), settings);
    toFill.Clear();
    // A generator that gave back no end quad leaves nothing sound to draw.
    if (generatorFailed_ || _verts.size() < 4) return;

    const float ppu = pixelsPerUnit();
    const float unitsPerPixel = 1.0f / ppu;
    const Vec2 first(_verts[0].position.x * unitsPerPixel, _verts[0].position.y * unitsPerPixel);
    // The first vertex decides one shared offset, so snapping to pixels keeps the glyphs' spacing.
    const Vec2 offset = PixelAdjustPoint(first) - first;
    const bool snap = offset != Vec2(0.0f);
    const float ax = TextAnchorPivot(alignment()).x;
    const float width = m_Width * static_cast<float>(fontSize());
    for (std::size_t i = 0; i < _verts.size(); ++i) {
        // The end quad kept in _tempVerts was already copied into _verts by HandleText, so the
        // array is free for reuse.
        UIVertex& v = _tempVerts[i & 3];
        v = _verts[i];
        // Columns grow leftwards, so the block is moved right: three columns of width 20 shift by
        // 20 units when centred, by 40 when left-aligned and not at all when right-aligned.
        if (ax != 1.0f) v.position.x += (1.0f - ax) * width * static_cast<float>(columns - 1) * ppu;
        v.position *= unitsPerPixel;
        if (snap) {
            v.position.x += offset.x;
            v.position.y += offset.y;
        }
        if ((i & 3) == 3) toFill.AddUIVertexQuad(_tempVerts);
    }
}

// Appends to _verts without clearing it, so OnPopulateMesh empties the list first. A blank
// paragraph still takes one column.
int VerticalText::HandleText(std::u16string text, const TextGenerationSettings& settings) {
    std::erase(text, u' ');
    int line = 0;
    bool stopped = false;
    for (std::size_t lf = text.find(u'\n'); lf != std::u16string::npos; lf = text.find(u'\n')) {
        const std::u16string paragraph = text.substr(0, lf);
        text.erase(0, lf + 1);
        if (AlignVertex(paragraph, settings, _verts, static_cast<int>(_verts.size() / 4), line)) {
            stopped = true;
            break;
        }
    }
    if (!stopped) AlignVertex(text, settings, _verts, static_cast<int>(_verts.size() / 4), line);
    _verts.insert(_verts.end(), _tempVerts.begin(), _tempVerts.end());
    return line;
}

bool VerticalText::AlignVertex(const std::u16string& text, TextGenerationSettings settings,
                               std::vector<UIVertex>& vertexs, int start, int& line) {
    const Vec2 anchor = TextAnchorPivot(alignment());
    const float ax = anchor.x, ay = anchor.y;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.horizontalOverflow = HorizontalWrapMode::Wrap;
    settings.alignByGeometry = true;
    settings.resizeTextForBestFit = false;

    TextGenerator& generator = cachedTextGenerator();
    generator.Populate(text, settings);
    const std::vector<UIVertex>& out = generator.verts();
    if (out.size() < 4) {
        generatorFailed_ = true;
        return false;
    }
    // The last four vertices are the end quad and are not a glyph.
    const std::size_t n = out.size() - 4;
    _allWord.clear();
    _allWord.reserve(n / 4);
    for (std::size_t k = 0; k + 4 <= n; k += 4)
        _allWord.push_back({{out[k], out[k + 1], out[k + 2], out[k + 3]}});
    // Highest top first; quads of equal height keep their generation order.
    std::stable_sort(_allWord.begin(), _allWord.end(), [](const Word& a, const Word& b) {
        return a.vertex[0].position.y > b.vertex[0].position.y;
    });

    const RectTransform* rt = rectTransform();
    const RectTransform::Rect rect = rt ? rt->rect() : RectTransform::Rect{};
    const Vec2 pivot = rt ? rt->pivot() : Vec2(0.5f);
    const float sf = settings.scaleFactor;
    const float H = rect.height * sf;
    const float top = H * (1.0f - pivot.y);
    const float size = static_cast<float>(fontSize());
    // How far the first glyph starts above the rect's top; every glyph is lowered by this amount.
    const float base = _allWord.empty() ? 0.0f : std::max(0.0f, _allWord.front().vertex[0].position.y - top);

    float sum = 0.0f, gap = 0.0f;
    int col = 1, first = start;
    bool overflow = false;
    auto moveDown = [&](int from, int to, float dy) {
        for (int j = from; j <= to; ++j)
            for (int c = 0; c < 4; ++c)
                vertexs[static_cast<std::size_t>(4 * j + c)].position.y -= dy;
    };
    for (std::size_t k = 0; k < _allWord.size(); ++k) {
        const Word& word = _allWord[k];
        const float bottom = word.vertex[3].position.y;
        const float e = bottom - top - base - sum;
        const float columnBottom = static_cast<float>(-col) * H;
        if (static_cast<double>(columnBottom) - 0.5 > static_cast<double>(e)) {
            // Chosen so that the glyph's top lands on the rect's top. With H 100, top 50 and base
            // 0, a glyph from -40 to -60 has e = -110, below -100.5; sum becomes 100 - 110 + 20 =
            // 10, and the later shift of 100 - 10 puts its top at 50.
            sum += H * static_cast<float>(col) + e + (word.vertex[1].position.y - bottom);
            ++col;
            // gap still belongs to the finished column's last glyph here, so this must run before
            // gap is updated.
            moveDown(first, start + static_cast<int>(k) - 1, (1.0f - ay) * (H + gap));
            first = start + static_cast<int>(k);
        }
        // The column's filled height as a negative number, which makes H + gap the free space: 80
        // filled of 100 leaves 20, and middle alignment moves the column down by 10.
        gap = H * static_cast<float>(col - 1) + bottom - sum - base - top;
        // Columns of earlier paragraphs count too: at width 20 in a rect of 50, two columns fit
        // and the third is refused.
        if (m_Width * (size * static_cast<float>(line + col)) > rect.width) {
            overflow = true;
            break;
        }
        for (int c = 0; c < 4; ++c) {
            UIVertex v = word.vertex[static_cast<std::size_t>(c)];
            v.position.y += H * static_cast<float>(col - 1) - sum - base;
            // Steps left by one column width per earlier column, then moves from the pivot to the
            // alignment's edge.
            v.position.x = v.position.x - sf * (m_Width * size * static_cast<float>(line + col - 1)) +
                           sf * rect.width * (ax - pivot.x);
            vertexs.push_back(v);
        }
    }
    const int used = overflow ? col - 1 : col;
    // A single-column paragraph keeps the generator's height, less base. After an overflow the
    // range is empty, because the refused glyph was the first of its column.
    if (used >= 2) moveDown(first, static_cast<int>(vertexs.size() / 4) - 1, (1.0f - ay) * (H + gap));
    std::copy(out.end() - 4, out.end(), _tempVerts.begin());
    line += used;
    return overflow;
}
