#pragma once
// A UI text written in vertical columns: glyphs run top to bottom, a full
// column continues in a new one to its left, and every line feed starts a
// new column. The text generator still shapes the glyphs (stacked one per
// line at a layout width of 0); this component only moves the quads into
// columns. Spaces are dropped.
//
// Columns are m_Width * fontSize wide. The first column of the text stands
// at the alignment's edge of the rect; a glyph whose bottom falls more than
// half a unit below the rect starts the next column, its top at the rect's
// top, and a finished column is moved down to the alignment's place in the
// rect's height. A column that would leave the rect's width is refused
// with everything after it. Placed on UI objects by scenes; nothing calls
// it.

#include <array>
#include <string>
#include <vector>

#include "engine/ui/graphics/Text.h"
#include "engine/ui/graphics/UIVertex.h"

class VerticalText : public engine::Text {
public:
    // One glyph quad of the generator's output, copied.
    struct Word {
        std::array<engine::UIVertex, 4> vertex;  // TL, TR, BR, BL.
    };

    float VerticalWidth() const { return m_Width; }
    // Negative widths become 0 (every column on the same x; never overflows).
    void SetVerticalWidth(float width);

    // Lays the whole text out into the vertex list; the columns used.
    int HandleText(std::u16string text, const engine::TextGenerationSettings& settings);
    // Lays one paragraph out, appends its glyphs to `vertexs` (`start`
    // glyphs are there already) and adds its columns to `line`; true when
    // it did not fit the rect's width.
    bool AlignVertex(const std::u16string& text, engine::TextGenerationSettings settings,
                     std::vector<engine::UIVertex>& vertexs, int start, int& line);

    // The laid-out vertices: four per glyph in reading order, then the end quad.
    const std::vector<engine::UIVertex>& verts() const { return _verts; }

    float m_Width = 1.0f;  // Column width as a multiple of the font size.

protected:
    void OnPopulateMesh(engine::VertexHelper& toFill) override;

private:
    std::array<engine::UIVertex, 4> _tempVerts{};  // Scratch quad; the last end quad after a layout.
    std::vector<engine::UIVertex> _verts;          // Laid-out vertices.
    std::vector<Word> _allWord;                    // Glyph quads of the paragraph being laid out.
    bool generatorFailed_ = false;                 // A paragraph came back without its end quad.
};
