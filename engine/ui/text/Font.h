#pragma once
// A font: a name and the metric the text generator lays glyphs out with.
//
// Headless there is no rasteriser, so every font uses one deterministic
// metric, in pixels at a pixel size s:
//   advance  0.5 s below U+2E80 (Latin, Greek, Cyrillic, symbols...) and
//            1.0 s from U+2E80 on (CJK, kana, hangul, full-width forms);
//   ascent   0.8 s above the baseline, descent 0.2 s below it;
//   the glyph box is the advance box from descent to ascent, and a line is
//   s tall (times the text's line spacing).
// Every expectation on text layout in the tests follows from these numbers.

#include <memory>
#include <string>

#include "engine/scene/Object.h"

namespace engine {

class Font : public Object {
public:
    explicit Font(std::string name = "Font") : Object(std::move(name)) {}

    // A font with the metric above, for tests and tools.
    static std::shared_ptr<Font> CreateTestFont(std::string name = "TestFont") {
        return std::make_shared<Font>(std::move(name));
    }

    // Width of one code point at pixel size s.
    static float Advance(char32_t codePoint, float size) { return codePoint < 0x2E80 ? 0.5f * size : size; }
    static float Ascent(float size) { return 0.8f * size; }
    static float Descent(float size) { return 0.2f * size; }

    bool dynamic = true;  // Rendered at any size (every font here is).
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace engine
