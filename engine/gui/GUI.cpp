/*
 * Keeps the GUI's state in one Recorder and turns control calls into draw commands. A layout call
 * sizes its text, takes the next slot of the innermost group and passes that rectangle to the
 * explicit call, which shifts it by the current window's corner. Buttons then match the shifted
 * rectangle against the injected clicks. Clicks must therefore be injected before the button is
 * drawn, and BeginDrawer must run before each drawer to drop what the last one left open.
 */
#include "engine/gui/GUI.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/text/Utf.h"

namespace engine {

// Negative sizes take the default as well as 0.
int GUIStyle::EffectiveFontSize() const {
    return fontSize > 0 ? fontSize : GUISkin::kDefaultFontSize;
}

namespace {

struct Group {
    bool horizontal = false;  // Stacks rightwards (true) or downwards.
    Vec2 origin{0.0f};        // Top-left corner, window coordinates.
    Vec2 size{0.0f};          // Room taken so far.
};

struct Recorder {
    std::vector<GuiCommand> commands;  // Draw list of the current pass.
    GUISkin skin;                      // The current skin.
    std::vector<Vec2> clicks;          // Injected clicks not used yet.
    Vec2 offset{0.0f};                 // Absolute corner of the current window.
    int window = -1;                   // Id of the current window, or -1.
    std::vector<Group> groups;         // Layout groups; the first is the root.
};

Recorder& R() {
    static Recorder recorder;
    return recorder;
}

void FreshLayout() {
    R().groups.assign(1, Group{});
}

Rect Absolute(const Rect& r) {
    return {r.x + R().offset.x, r.y + R().offset.y, r.width, r.height};
}

// The returned reference points into the command list and holds only until the next Record, which
// may move the list. Finish changing the command before drawing anything else.
GuiCommand& Record(GuiCommandKind kind, const Rect& rect, std::string_view text, const GUIStyle& style) {
    R().commands.push_back({kind, Absolute(rect), std::string(text), style, GUI::color, R().window, false});
    return R().commands.back();
}

// The next slot of the innermost group, which grows by it.
Rect Place(float width, float height) {
    // The group list is empty before the first BeginDrawer and after Reset, so the root is made on
    // demand.
    if (R().groups.empty()) FreshLayout();
    Group& g = R().groups.back();
    Rect out;
    // The group adds up sizes along its direction and keeps the largest across it. In a vertical
    // group at (0, 0), elements of 30x12 and 50x12 land at y 0 and 12 and leave the group 50x24.
    if (g.horizontal) {
        out = {g.origin.x + g.size.x, g.origin.y, width, height};
        g.size.x += width;
        g.size.y = std::max(g.size.y, height);
    } else {
        out = {g.origin.x, g.origin.y + g.size.y, width, height};
        g.size.y += height;
        g.size.x = std::max(g.size.x, width);
    }
    return out;
}

void BeginGroup(bool horizontal) {
    if (R().groups.empty()) FreshLayout();
    const Group& parent = R().groups.back();
    Group g;
    g.horizontal = horizontal;
    // The new group starts at the parent's next free slot but takes no room there until EndGroup.
    // This must be worked out before push_back, which can invalidate the parent reference.
    g.origin = parent.horizontal ? Vec2(parent.origin.x + parent.size.x, parent.origin.y)
                                 : Vec2(parent.origin.x, parent.origin.y + parent.size.y);
    R().groups.push_back(g);
}

void EndGroup(bool horizontal) {
    auto& groups = R().groups;
    // Requiring two groups keeps the root from being popped. The check comes before any change, so
    // a mismatched End leaves the layout as it was.
    if (groups.size() < 2 || groups.back().horizontal != horizontal)
        throw std::logic_error(horizontal ? "GUILayout: EndHorizontal without a matching BeginHorizontal"
                                          : "GUILayout: EndVertical without a matching BeginVertical");
    const Vec2 size = groups.back().size;
    // Popping first makes Place work on the parent, which then grows by the whole child: a row of
    // two 30x12 buttons takes one 60x12 slot.
    groups.pop_back();
    Place(size.x, size.y);
}

// Uses up the earliest injected click inside the rectangle, and just that one. Where two buttons
// overlap, a single click goes to the one drawn first.
bool TakeClick(const Rect& absolute) {
    auto& clicks = R().clicks;
    for (auto it = clicks.begin(); it != clicks.end(); ++it) {
        if (absolute.Contains(*it)) {
            clicks.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace

GUISkin& GUI::skin() {
    return R().skin;
}

void GUI::Label(const Rect& rect, std::string_view text) {
    Label(rect, text, skin().label);
}
void GUI::Label(const Rect& rect, std::string_view text, const GUIStyle& style) {
    Record(GuiCommandKind::Label, rect, text, style);
}
void GUI::Box(const Rect& rect, std::string_view text) {
    Box(rect, text, skin().box);
}
void GUI::Box(const Rect& rect, std::string_view text, const GUIStyle& style) {
    Record(GuiCommandKind::Box, rect, text, style);
}
bool GUI::Button(const Rect& rect, std::string_view text) {
    return Button(rect, text, skin().button);
}
bool GUI::Button(const Rect& rect, std::string_view text, const GUIStyle& style) {
    GuiCommand& cmd = Record(GuiCommandKind::Button, rect, text, style);
    // The recorded rectangle is already absolute, as clicks are. In a window at (100, 50), a 20x20
    // button at (10, 10) covers x 110 to 130 and y 60 to 80, so a click at (115, 65) hits it.
    cmd.clicked = TakeClick(cmd.rect);
    if (cmd.clicked) changed = true;
    return cmd.clicked;
}

Rect GUI::Window(int id, const Rect& rect, const WindowFunction& fn, std::string_view title) {
    return Window(id, rect, fn, title, skin().window);
}
Rect GUI::Window(int id, const Rect& rect, const WindowFunction& fn, std::string_view title,
                 const GUIStyle& style) {
    GuiCommand& cmd = Record(GuiCommandKind::Window, rect, title, style);
    // Record stored the enclosing window's id. It is replaced before fn runs, because the contents
    // record commands of their own and may invalidate cmd.
    cmd.window = id;
    if (fn) {
        Recorder& r = R();
        // The window's contents get a layout and a corner of their own; the
        // caller's come back afterwards, even when the contents throw.
        struct Restore {
            Vec2 offset;
            int window;
            std::vector<Group> groups;
            ~Restore() {
                R().offset = offset;
                R().window = window;
                R().groups = std::move(groups);
            }
        } restore{r.offset, r.window, std::move(r.groups)};
        // Corners add up for nested windows: one at (10, 20) inside one at (100, 50) draws from
        // (110, 70).
        r.offset = Vec2(restore.offset.x + rect.x, restore.offset.y + rect.y);
        r.window = id;
        // The caller's groups were moved out above, so a root is needed here. It starts at (0, 0)
        // because the offset already carries the corner.
        FreshLayout();
        // The tints and `changed` are not saved by Restore, so what fn sets there stays in force
        // for the caller.
        fn(id);
    }
    return rect;
}

void GUI::InjectClick(const Vec2& screenPoint) {
    R().clicks.push_back(screenPoint);
}
std::size_t GUI::PendingClicks() {
    return R().clicks.size();
}

const std::vector<GuiCommand>& GUI::Commands() {
    return R().commands;
}
void GUI::Clear() {
    R().commands.clear();
}

void GUI::BeginDrawer() {
    changed = false;
    R().offset = Vec2(0.0f);
    R().window = -1;
    FreshLayout();
}

// Starting a drawer state here also clears `changed`, so it has to be read during the pass. The
// commands stay readable until the next Clear.
void GUI::EndPass() {
    R().clicks.clear();
    BeginDrawer();
}

// A new Recorder drops the skin, commands, clicks and groups together; the tints and `changed`
// live outside it and are set by hand.
void GUI::Reset() {
    Recorder& r = R();
    r = Recorder{};
    color = Color::white();
    backgroundColor = Color::white();
    changed = false;
}

void GUILayout::BeginHorizontal() {
    BeginGroup(true);
}
void GUILayout::EndHorizontal() {
    EndGroup(true);
}
void GUILayout::BeginVertical() {
    BeginGroup(false);
}
void GUILayout::EndVertical() {
    EndGroup(false);
}

void GUILayout::Space(float pixels) {
    if (R().groups.empty()) FreshLayout();
    if (R().groups.back().horizontal)
        Place(pixels, 0.0f);
    else
        Place(0.0f, pixels);
}

void GUILayout::Label(std::string_view text) {
    Label(text, GUI::skin().label);
}
void GUILayout::Label(std::string_view text, const GUIStyle& style) {
    const Vec2 size = GUILayoutUtility::CalcSize(text, style);
    GUI::Label(Place(size.x, size.y), text, style);
}
void GUILayout::Box(std::string_view text) {
    Box(text, GUI::skin().box);
}
void GUILayout::Box(std::string_view text, const GUIStyle& style) {
    const Vec2 size = GUILayoutUtility::CalcSize(text, style);
    GUI::Box(Place(size.x, size.y), text, style);
}
bool GUILayout::Button(std::string_view text) {
    return Button(text, GUI::skin().button);
}
bool GUILayout::Button(std::string_view text, const GUIStyle& style) {
    const Vec2 size = GUILayoutUtility::CalcSize(text, style);
    return GUI::Button(Place(size.x, size.y), text, style);
}

Rect GUILayoutUtility::GetRect(float width, float height) {
    return Place(width, height);
}

Vec2 GUILayoutUtility::CalcSize(std::string_view text, const GUIStyle& style) {
    const float size = static_cast<float>(style.EffectiveFontSize());
    float width = 0.0f;
    // At size 12, "OK" is 2 x 6 = 12 wide. A character beyond U+FFFF arrives as two surrogate
    // units, both above the limit, and so counts 24.
    for (char16_t unit : Utf8ToUtf16(text))
        width += unit <= 0x2E7F ? 0.5f * size : size;
    return {width, size};
}

}  // namespace engine
