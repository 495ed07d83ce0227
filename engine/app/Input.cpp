/*
 * Keeps the current input in one static State that the setters write and the queries read. Events
 * are fed in during a frame, game code polls them, and EndFrame then clears what lasts a single
 * frame: down and up edges, scroll, touch movement and finished touches. Held keys and buttons,
 * axes, the mouse position and the UI flags carry over until changed or Reset. The state has no
 * lock, so calls must not overlap across threads.
 */
#include "engine/app/Input.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {

namespace {

// Records an edge only when held really changes, so repeated presses of a held key give one down.
// A press and release within one frame leave the code in both down and up but not in held, so a
// quick tap can still be seen.
struct EdgeSet {
    std::set<int> held, down, up;

    void Set(int code, bool pressed) {
        if (pressed) {
            if (held.insert(code).second) down.insert(code);
        } else if (held.erase(code) > 0) {
            up.insert(code);
        }
    }
    void EndFrame() {
        down.clear();
        up.clear();
    }
};

struct State {
    std::vector<Touch> touches;
    EdgeSet mouse;
    EdgeSet keys;
    Vec3 mousePosition{0, 0, 0};
    Vec2 scroll{0, 0};
    std::map<std::string, float, std::less<>> axes;
    std::set<int> overUI;  // Fingers injected as over a UI element.
};

State& TheState() {
    static State state;
    return state;
}

// Wiring rather than input state, so Reset keeps it.
std::function<bool(int)>& OverUISource() {
    static std::function<bool(int)> source;
    return source;
}

struct NamedKey {
    KeyCode code;
    const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {KeyCode::Backspace, "backspace"},
    {KeyCode::Tab, "tab"},
    {KeyCode::Return, "return"},
    {KeyCode::Escape, "escape"},
    {KeyCode::Space, "space"},
    {KeyCode::Delete, "delete"},
    {KeyCode::UpArrow, "up"},
    {KeyCode::DownArrow, "down"},
    {KeyCode::RightArrow, "right"},
    {KeyCode::LeftArrow, "left"},
    {KeyCode::RightShift, "right shift"},
    {KeyCode::LeftShift, "left shift"},
    {KeyCode::RightControl, "right ctrl"},
    {KeyCode::LeftControl, "left ctrl"},
    {KeyCode::RightAlt, "right alt"},
    {KeyCode::LeftAlt, "left alt"},
};

// Maps only ASCII A to Z, whatever the locale; other bytes pass unchanged.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

// Throws on an unknown name, so a misspelt key is not mistaken for one that is not pressed.
KeyCode RequireKey(std::string_view name) {
    const KeyCode key = KeyCodeFromName(name);
    if (key == KeyCode::None) throw std::invalid_argument(fmt::format("unknown key name \"{}\"", name));
    return key;
}

Touch* FindTouch(int fingerId) {
    auto& touches = TheState().touches;
    auto it =
        std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches.end() ? nullptr : &*it;
}

// Leaves the touch listed at its last position so readers can see how it ended; EndFrame removes
// it. An unknown finger is ignored.
void FinishTouch(int fingerId, TouchPhase phase) {
    if (Touch* t = FindTouch(fingerId)) {
        t->phase = phase;
        t->deltaPosition = Vec2(0, 0);
    }
}

}  // namespace

// Ignores case and tries three forms in turn: a single letter or digit, whose code is its
// character value, then f1 to f12, then the name table. A lone "f" is the letter, as the length
// test catches it first.
KeyCode KeyCodeFromName(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower.size() == 1) {
        const char c = lower[0];
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return static_cast<KeyCode>(c);
    }
    if (lower.size() >= 2 && lower[0] == 'f') {
        int n = 0;
        for (std::size_t i = 1; i < lower.size(); ++i) {
            // The test on n stops long numbers before they can overflow: "f999" reaches 99 and
            // returns at the third 9.
            if (lower[i] < '0' || lower[i] > '9' || n > 12) return KeyCode::None;
            n = n * 10 + (lower[i] - '0');
        }
        // Relies on F1 to F12 having consecutive codes: "f12" gives F1 + 11.
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
        return KeyCode::None;
    }
    for (const NamedKey& k : kNamedKeys) {
        if (lower == k.name) return k.code;
    }
    return KeyCode::None;
}

// The result stays valid after the call, as it points to a literal or a static string. Letters
// follow the ten digits in singles, so 'c' is at 10 + 2 = 12, and F3 is at index 2 of fkeys. A key
// without a name gives an empty string, not null.
const char* KeyName(KeyCode key) {
    static const std::array<std::string, 36> singles = [] {
        std::array<std::string, 36> a;
        for (int i = 0; i < 10; ++i)
            a[i] = std::string(1, static_cast<char>('0' + i));
        for (int i = 0; i < 26; ++i)
            a[10 + i] = std::string(1, static_cast<char>('a' + i));
        return a;
    }();
    static const std::array<std::string, 12> fkeys = [] {
        std::array<std::string, 12> a;
        for (int i = 0; i < 12; ++i)
            a[i] = fmt::format("f{}", i + 1);
        return a;
    }();
    const int code = static_cast<int>(key);
    if (code >= '0' && code <= '9') return singles[code - '0'].c_str();
    if (code >= 'a' && code <= 'z') return singles[10 + code - 'a'].c_str();
    if (key >= KeyCode::F1 && key <= KeyCode::F12) return fkeys[code - static_cast<int>(KeyCode::F1)].c_str();
    for (const NamedKey& k : kNamedKeys) {
        if (k.code == key) return k.name;
    }
    return "";
}

int Input::touchCount() {
    return static_cast<int>(TheState().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& touches = TheState().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        throw std::out_of_range(
            fmt::format("touch index {} is out of range (touch count {})", index, touches.size()));
    }
    return touches[static_cast<std::size_t>(index)];
}

// Refers to the live list, which later touch events and EndFrame change; GetTouch returns a copy.
const std::vector<Touch>& Input::touches() {
    return TheState().touches;
}

bool Input::GetMouseButton(int button) {
    return TheState().mouse.held.count(button) > 0;
}
bool Input::GetMouseButtonDown(int button) {
    return TheState().mouse.down.count(button) > 0;
}
bool Input::GetMouseButtonUp(int button) {
    return TheState().mouse.up.count(button) > 0;
}
Vec3 Input::mousePosition() {
    return TheState().mousePosition;
}
Vec2 Input::mouseScrollDelta() {
    return TheState().scroll;
}

bool Input::GetKey(KeyCode key) {
    return TheState().keys.held.count(static_cast<int>(key)) > 0;
}
bool Input::GetKeyDown(KeyCode key) {
    return TheState().keys.down.count(static_cast<int>(key)) > 0;
}
bool Input::GetKeyUp(KeyCode key) {
    return TheState().keys.up.count(static_cast<int>(key)) > 0;
}
bool Input::GetKey(std::string_view name) {
    return GetKey(RequireKey(name));
}
bool Input::GetKeyDown(std::string_view name) {
    return GetKeyDown(RequireKey(name));
}
bool Input::GetKeyUp(std::string_view name) {
    return GetKeyUp(RequireKey(name));
}

float Input::GetAxis(std::string_view name) {
    const auto& axes = TheState().axes;
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second;
}

void Input::BeginTouch(int fingerId, Vec2 position) {
    SetTouch(Touch{fingerId, position, Vec2(0, 0), TouchPhase::Began});
}

// An unknown finger begins a touch here. For a known one, moves from x 10 to 14 and then 17 in one
// frame give a delta of 4 + 3 = 7.
void Input::MoveTouch(int fingerId, Vec2 position) {
    Touch* t = FindTouch(fingerId);
    if (!t) {
        BeginTouch(fingerId, position);
        return;
    }
    // Several moves in one frame add up; a touch that began this frame
    // stays "began" so the press is not missed.
    t->deltaPosition += position - t->position;
    t->position = position;
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::EndTouch(int fingerId) {
    FinishTouch(fingerId, TouchPhase::Ended);
}
void Input::CancelTouch(int fingerId) {
    FinishTouch(fingerId, TouchPhase::Canceled);
}

// Replaces the finger's existing touch in place, so a finger has at most one entry and keeps its
// index.
void Input::SetTouch(const Touch& touch) {
    if (Touch* t = FindTouch(touch.fingerId)) {
        *t = touch;
    } else {
        TheState().touches.push_back(touch);
    }
}

void Input::SetMousePosition(Vec3 position) {
    TheState().mousePosition = position;
}
void Input::AddMouseScroll(Vec2 delta) {
    TheState().scroll += delta;
}
void Input::SetMouseButton(int button, bool pressed) {
    TheState().mouse.Set(button, pressed);
}
void Input::SetKey(KeyCode key, bool pressed) {
    TheState().keys.Set(static_cast<int>(key), pressed);
}
void Input::SetKey(std::string_view name, bool pressed) {
    SetKey(RequireKey(name), pressed);
}

void Input::SetAxis(std::string_view name, float value) {
    auto& axes = TheState().axes;
    auto it = axes.find(name);
    if (it == axes.end()) {
        axes.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

// Call this after game code has polled and before the next frame's events, or their edges are
// lost. Finished touches must be erased before the loop below, which would overwrite their final
// phase with Stationary and keep them listed.
void Input::EndFrame() {
    State& state = TheState();
    state.mouse.EndFrame();
    state.keys.EndFrame();
    state.scroll = Vec2(0, 0);
    auto& touches = state.touches;
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const Touch& t) {
                                     return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                 }),
                  touches.end());
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0, 0);
    }
}

// An installed source decides alone, and fingers set through SetPointerOverUI are ignored until an
// empty function replaces it.
bool Input::IsPointerOverUI(int fingerId) {
    if (const auto& source = OverUISource()) return source(fingerId);
    return TheState().overUI.count(fingerId) > 0;
}

void Input::SetPointerOverUI(int fingerId, bool over) {
    if (over)
        TheState().overUI.insert(fingerId);
    else
        TheState().overUI.erase(fingerId);
}

void Input::SetPointerOverUISource(std::function<bool(int)> source) {
    OverUISource() = std::move(source);
}

// Drops held keys and buttons without reporting them as released.
void Input::Reset() {
    TheState() = State{};
}

}  // namespace engine
