#pragma once
// Injected input: touches, mouse, keys and axes. Nothing reads a device;
// tests and tools inject, game code reads. Down/Up edges last for one frame:
// the frame driver calls EndFrame after the frame, which clears the edges,
// drops touches that ended or were cancelled and turns the rest into
// stationary touches (a finger that is still down without a new move).
// Main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;                      // Stable while the finger is down.
    Vec2 position{0, 0};                   // Screen pixels, origin bottom-left.
    Vec2 deltaPosition{0, 0};              // Movement since the last frame.
    TouchPhase phase = TouchPhase::Began;  // What happened this frame.
};

// Key codes: printable keys use their ASCII value (letters lower case),
// the others follow from 256 on.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 256,
    DownArrow,
    RightArrow,
    LeftArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    KeypadEnter,
};

// The key's name as GetKey(name) accepts it ("a", "1", "space", "escape",
// "left shift", "up", "f1"); KeyCode::None for an unknown name.
KeyCode KeyCodeFromName(std::string_view name);
const char* KeyName(KeyCode key);  // "" for a code without a name

class Input {
public:
    // Touches of this frame.
    static int touchCount();
    static Touch GetTouch(int index);  // throws std::out_of_range
    static const std::vector<Touch>& touches();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec3 mousePosition();
    static Vec2 mouseScrollDelta();  // wheel movement this frame

    // Names are case-insensitive; an unknown name throws std::invalid_argument.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);

    static float GetAxis(std::string_view name);  // 0 for an axis never set

    // Whether a finger's pointer is over a UI element. Injected per finger
    // until a source is set (the UI's raycaster answers it then).
    static bool IsPointerOverUI(int fingerId);
    static void SetPointerOverUI(int fingerId, bool over);
    // Null goes back to the injected answers; Reset keeps the source.
    static void SetPointerOverUISource(std::function<bool(int)> source);

    // Injection.
    static void BeginTouch(int fingerId, Vec2 position);
    static void MoveTouch(int fingerId, Vec2 position);  // delta from the last position
    static void EndTouch(int fingerId);
    static void CancelTouch(int fingerId);
    static void SetTouch(const Touch& touch);  // replaces the finger's touch as given
    static void SetMousePosition(Vec3 position);
    static void SetMouseButton(int button, bool pressed);
    static void AddMouseScroll(Vec2 delta);  // adds up within a frame
    static void SetKey(KeyCode key, bool pressed);
    static void SetKey(std::string_view name, bool pressed);
    static void SetAxis(std::string_view name, float value);

    // End of frame: clear edges and the scroll delta, settle touches (see above).
    static void EndFrame();
    // Everything back to nothing pressed, no touches, axes at 0, no finger
    // over UI.
    static void Reset();
};

}  // namespace engine
