#pragma once
// A UI text. Text is held as UTF-16, since UI code counts positions in
// 16-bit units; the UTF-8 accessors convert at the boundary to scripts and
// the rest of the host. A change of text marks the graphic and the layout
// dirty. Glyphs and the text's own preferred size come with the text
// generator.

#include <string>
#include <string_view>

#include "engine/text/Utf.h"
#include "engine/ui/graphics/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    std::string text() const { return Utf16ToUtf8(text_); }
    void SetText(std::string_view utf8) { SetTextU16(Utf8ToUtf16(utf8)); }
    const std::u16string& textU16() const { return text_; }
    void SetTextU16(std::u16string text);

    int fontSize = 14;  // Points.

private:
    std::u16string text_;  // What the text shows.
};

}  // namespace engine
