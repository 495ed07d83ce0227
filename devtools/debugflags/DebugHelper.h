#pragma once
// The object formatter of the debug helpers: turns a host object and the
// objects it refers to into indented text, one line per member, for
// logging; and two component kind tests. Members come from the run-time
// type descriptions of the binder (engine/lua/TypeDescriptor.h).
//
// Process-wide state, main thread only: which members are listed (public
// instance members declared by the object's own type at first; static and
// non-public ones through ShowStatic and ShowNonPublic), the output in
// progress and the objects already listed in it.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/lua/TypeDescriptor.h"

namespace engine {
class Component;
}

namespace Utils {

class DebugHelper {
public:
    // Which members are listed.
    struct BindingFlags {
        bool instance = true;    // Instance members.
        bool isStatic = false;   // Class-wide members.
        bool isPublic = true;    // Members the scripts see.
        bool nonPublic = false;  // Members described for tools only.
    };

    // The output is cut to this many UTF-16 units.
    static constexpr std::size_t kMaxUnits = 2000;
    // Members nested deeper are left out.
    static constexpr int kMaxDepth = 19;

    static bool IsBehaviour(engine::Component* comp);
    static bool IsScriptBehaviour(engine::Component* comp);
    static void Test() {}

    // A new output and visited set, the instance's members, the text cut
    // to its first kMaxUnits units (never inside a surrogate pair). A field
    // that fails to read ends the call with that failure.
    static std::string FormatOutput(const engine::lua::Reflected& instance);
    static void ShowStatic(bool show);
    static void ShowNonPublic(bool show);

    // Lists one object's members into the output in progress; before any
    // FormatOutput it does nothing.
    static void FormatComplex(const engine::lua::Reflected& instance, int depth);
    // The line or lines of one member.
    static void FormatSingle(const engine::lua::TypeDescriptor* type, const std::string& variableName,
                             const engine::lua::Reflected& obj, int depth);
    // A type by full name; logs "GetType(<name>) = null" when none has it.
    static const engine::lua::TypeDescriptor* GetTypeByName(const std::string& name);

    static const BindingFlags& bindingFlags();
};

}  // namespace Utils
