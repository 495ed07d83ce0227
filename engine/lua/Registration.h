#pragma once
// Frame-sliced registration of the bind lists, and the registry self-check.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/lua/LuaApi.h"

namespace engine::lua {

using BindFn = std::function<void(lua_State*)>;  // one registration operation
using BindList = std::vector<BindFn>;
using BindListSource = std::function<BindList()>;  // a list's GetBindList

// Runs the concatenated bind lists against a state, a slice per frame.
// Progress in percent: 1 before gathering the lists, 5 after; after
// registration i of n, v = 2 + floor(20 i / n); when v has risen above the
// last reported value and the task has run longer than its next
// whole-second mark (1 s, then 2 s, ...), v is reported and the rest waits
// for the next frame. At the end 20 is reported, `openLibraries` runs, then
// `complete`.
class RegistrationTask {
public:
    struct Hooks {
        std::function<void(int)> progress;    // Percent reports.
        std::function<void()> openLibraries;  // The binding's own libraries, after every list.
        std::function<void()> complete;       // Called once, last.
        std::function<double()> clock;        // Seconds; defaults to a steady clock.
    };

    RegistrationTask(lua_State* L, std::vector<BindListSource> lists, Hooks hooks);

    // One frame's slice. Returns true once complete.
    bool Step();
    bool Done() const { return done_; }
    std::size_t Count() const { return ops_.size(); }

private:
    lua_State* L_;
    std::vector<BindListSource> lists_;
    Hooks hooks_;
    BindList ops_;
    bool started_ = false;
    bool done_ = false;
    std::size_t next_ = 0;
    int frames_ = 0;  // Steps that ran registrations.
    int lastReported_ = 0;
    double start_ = 0;
    double nextMark_ = 1;
};

// Runs every operation of `list` at once (tools and tests; start-up uses
// RegistrationTask).
void RegisterNow(lua_State* L, const BindList& list);

// The kind of a registry entry as the scripts meet it.
enum class EntryKind {
    Component,    // a scene-object script: no constructor
    PlainCtor,    // a plain class with a constructor
    PlainNoCtor,  // a plain class without one
    Record,       // a value type
    Asset,        // an engine object that is not a component (data assets)
    Enumeration,  // a table of integer constants
};
const char* KindName(EntryKind kind);

// What one registration shows: its kind, the base it linked to and its member
// counts (an accessor is one name with a getter, a setter or both).
struct EntryStats {
    std::size_t index = 0;   // Position among every registration of the state.
    std::string name;        // Script type name.
    bool hidden = false;     // Not reachable from the globals.
    EntryKind kind = EntryKind::PlainCtor;
    std::string parent;      // Script name of the registered ancestor linked, or empty.
    std::size_t operations = 0, fields = 0, properties = 0, constants = 0;
    std::size_t Accessors() const { return fields + properties + constants; }
};

struct SelfCheckReport {
    std::size_t entries = 0;            // Registrations made.
    std::size_t classes = 0;            // Class entries among them.
    std::size_t enums = 0;              // Enumeration entries among them.
    std::vector<std::string> problems;  // Empty when the registry is sound.
    bool Ok() const { return problems.empty(); }
};

// Names unique; bases registered before derived types; every entry reachable
// from the globals by its name and every member present in its table; no
// registration of a RegistrationTask failed.
SelfCheckReport CheckRegistry(lua_State* L);
// Kind, linked base and member counts of every registration, in order.
std::vector<EntryStats> RegistryStats(lua_State* L);

}  // namespace engine::lua
