#pragma once
// Styles and the skin of the immediate-mode GUI. A style says how a label,
// box, button or window draws its text; headless, it is only recorded with
// each draw command and used to size layout elements.

#include <string>

#include "engine/math/Color.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct GUIStyle {
    GUIStyle() = default;
    explicit GUIStyle(std::string styleName) : name(std::move(styleName)) {}

    std::string name;                              // Style name ("label", "box", ...).
    int fontSize = 0;                              // Pixels; 0 takes the skin's default size.
    TextAnchor alignment = TextAnchor::UpperLeft;  // Where the text sits in the rectangle.
    Color textColor = Color::white();              // Text colour (before the GUI tint).
    bool wordWrap = false;                         // Recorded only; the layout never wraps.

    // The size the text is drawn at.
    int EffectiveFontSize() const;

    friend bool operator==(const GUIStyle&, const GUIStyle&) = default;
};

struct GUISkin {
    static constexpr int kDefaultFontSize = 12;  // What a style of font size 0 uses.

    GUIStyle label{"label"};    // GUI::Label and GUILayout::Label.
    GUIStyle box{"box"};        // GUI::Box and GUILayout::Box.
    GUIStyle button{"button"};  // GUI::Button and GUILayout::Button.
    GUIStyle window{"window"};  // GUI::Window.
};

}  // namespace engine
