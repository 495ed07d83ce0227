#pragma once
// A UI text. Text is held as UTF-16, since UI code counts positions in
// 16-bit units; the UTF-8 accessors convert at the boundary to scripts and
// the rest of the host. Layout and glyphs are not modelled here yet.

#include <string>
#include <string_view>

#include "engine/text/Utf.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    std::string text() const { return Utf16ToUtf8(text_); }
    void SetText(std::string_view utf8) { text_ = Utf8ToUtf16(utf8); }
    const std::u16string& textU16() const { return text_; }
    void SetTextU16(std::u16string text) { text_ = std::move(text); }

    int fontSize = 14;  // Points.

private:
    std::u16string text_;  // What the text shows.
};

// An image; fillAmount is the shown part of a filled image, kept in 0 to 1.
class Image : public Graphic {
public:
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float value);

    std::string sprite;  // Name of the shown sprite.

private:
    float fillAmount_ = 1.0f;  // 0 to 1.
};

}  // namespace engine
