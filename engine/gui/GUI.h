#pragma once
// The immediate-mode GUI: controls drawn anew in every GUI pass by the code
// that calls them. Headless, each call appends a draw command to a list that
// tests and tools read back; buttons report clicks that a test or tool
// injected before the pass (GUI::InjectClick), so a pass can be driven like
// a user would.
//
// Coordinates are screen pixels with the origin at the top left and y down.
// Inside a window function, rectangles are relative to the window's corner;
// the recorded commands carry absolute rectangles.
//
// GUILayout places controls without explicit rectangles by a minimal
// stacking layout: a vertical group stacks its elements downwards, a
// horizontal group rightwards, neither adds margins or stretches anything.
// A layout element's size comes from its text (GUIStyle::EffectiveFontSize
// per line, half of it per UTF-16 unit up to U+2E7F and a whole one above).
//
// Main thread only; the recorder is process-wide, like the GUI it stands in for.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/GUIStyle.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"

namespace engine {

enum class GuiCommandKind { Label, Box, Button, Window };

struct GuiCommand {
    GuiCommandKind kind;   // What was drawn.
    Rect rect;             // Absolute rectangle, screen pixels, origin top left.
    std::string text;      // Text (a window's title).
    GUIStyle style;        // Style it was drawn with.
    Color color;           // GUI::color at the time of the call.
    int window = -1;       // Id of the window it was drawn in; -1 outside windows (a window's own id).
    bool clicked = false;  // Buttons: an injected click hit it.
};

class GUI {
public:
    using WindowFunction = std::function<void(int id)>;

    // Tint of everything drawn after it is set; it keeps its value from one
    // pass to the next until something sets it again.
    static inline Color color = Color::white();
    // Background tint of the controls drawn after it is set (buttons, boxes,
    // windows); kept from pass to pass like `color`. Recorded nowhere: tools
    // set it and tests read it back.
    static inline Color backgroundColor = Color::white();

    // A control changed what it edits in the current drawer's pass: a
    // button that took a click sets it, and so does tool code whose own
    // controls edit values. Cleared when each drawer starts.
    static inline bool changed = false;

    static GUISkin& skin();

    static void Label(const Rect& rect, std::string_view text);
    static void Label(const Rect& rect, std::string_view text, const GUIStyle& style);
    static void Box(const Rect& rect, std::string_view text);
    static void Box(const Rect& rect, std::string_view text, const GUIStyle& style);
    // True when an injected click falls inside the button (the click is
    // used up, and `changed` is set).
    static bool Button(const Rect& rect, std::string_view text);
    static bool Button(const Rect& rect, std::string_view text, const GUIStyle& style);
    // Draws the window, then its contents through `fn`, and returns the
    // window's rectangle (windows here are never dragged, so it is `rect`).
    static Rect Window(int id, const Rect& rect, const WindowFunction& fn, std::string_view title);
    static Rect Window(int id, const Rect& rect, const WindowFunction& fn, std::string_view title,
                       const GUIStyle& style);

    // A click at a screen point for the buttons of the next GUI pass.
    static void InjectClick(const Vec2& screenPoint);
    static std::size_t PendingClicks();

    // Everything drawn since the last Clear (each GUI pass clears first).
    static const std::vector<GuiCommand>& Commands();
    static void Clear();

    // Called by the GUI pass around each drawer: a fresh layout, no window.
    static void BeginDrawer();
    // Ends a pass: clicks that hit no button are dropped.
    static void EndPass();
    // Back to the start-up state: white tint, default skin, nothing recorded.
    static void Reset();
};

class GUILayout {
public:
    static void BeginHorizontal();
    static void EndHorizontal();  // throws std::logic_error without a matching Begin
    static void BeginVertical();
    static void EndVertical();  // throws std::logic_error without a matching Begin
    // Empty room along the current group's direction.
    static void Space(float pixels);
    static void Label(std::string_view text);
    static void Label(std::string_view text, const GUIStyle& style);
    static void Box(std::string_view text);
    static void Box(std::string_view text, const GUIStyle& style);
    static bool Button(std::string_view text);
    static bool Button(std::string_view text, const GUIStyle& style);
};

class GUILayoutUtility {
public:
    // Reserves a rectangle of that size in the current group and returns it
    // (relative to the current window, like every GUI rectangle).
    static Rect GetRect(float width, float height);
    // The size a layout element with this text takes.
    static Vec2 CalcSize(std::string_view text, const GUIStyle& style);
};

}  // namespace engine
