#pragma once
// The binder core: per-state bookkeeping, host object boxes with identity,
// and the registration primitives (open a type, add members, finish it,
// enumerations). The typed front end is Class.h; conversions are Convert.h.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/lua/LuaApi.h"
#include "engine/lua/TypeInfo.h"

namespace engine::lua {

class ScriptRuntime;
class ScriptWatch;
struct CallbackHolderBase;

// A value unique to the calling thread, cheaper to read than a thread id
// (the address of a thread-local object); adapters check it on every call.
inline const void* ThreadMarker() {
    static thread_local char marker;
    return &marker;
}

// The part of a runtime that outlives it for objects released late or on
// other threads (LuaRef, callback holders): the main thread id and the
// queue of registry references to release on the next tick.
struct RuntimeCore {
    std::mutex mutex;                  // Guards `pending` and `L` against releases from other threads.
    lua_State* L = nullptr;            // Null once the runtime is closed.
    const void* mainThread = nullptr;  // ThreadMarker() of the only thread that may touch L.
    std::vector<int> pending;          // Registry references waiting for the main thread.

    bool OnMainThread() const { return ThreadMarker() == mainThread; }
    // Releases `ref` now when on the main thread, else queues it.
    void Release(int ref);
    // Releases every queued reference (main thread only).
    void Drain();
};

// A host object as the scripts hold it: a full userdata with this layout.
struct Box {
    static constexpr std::uint64_t kMagic = 0x42524953454c4258ull;
    std::uint64_t magic = kMagic;    // Tells our boxes from other userdata.
    const TypeInfo* type = nullptr;  // Registered type whose members the box shows.
    void* ptr = nullptr;             // The object as `type`; null once a weak handle has expired.
    std::shared_ptr<void> keep;      // Owner (host classes, record copies) or weak-handle holder.
    bool (*alive)(const void* keep) =
        nullptr;  // Engine objects: false once destroyed (keep holds the handle).

    void* Get() const { return alive != nullptr && !alive(keep.get()) ? nullptr : ptr; }
};

// One member as registered, kept for the self-check.
struct MemberRecord {
    std::string name;  // Script name.
    bool isStatic;     // Class table (true) or instance table.
    char kind;         // 'm' operation, 'g' getter, 's' setter, 'c' constant.
    char origin = 0;   // Accessors: 'f' field (callback slots too), 'p' property, 'c' constant.
};

// One registration, kept for the self-check and for base linking.
struct EntryRecord {
    std::string name;                  // Script type name.
    bool isEnum = false;               // Enumeration entry.
    bool hidden = false;               // Not reachable from globals (generic boxes).
    const TypeInfo* type = nullptr;    // Host type (class entries).
    const TypeInfo* base = nullptr;    // Base passed to the registration.
    const TypeInfo* parent = nullptr;  // Registered ancestor actually linked.
    bool hasCtor = false;              // Calling the class table constructs.
    std::vector<MemberRecord> members;
    int classRef = LUA_NOREF;  // Class (or enumeration) table.
    int metaRef = LUA_NOREF;   // Instance metatable.
    int methodsRef = LUA_NOREF, gettersRef = LUA_NOREF, settersRef = LUA_NOREF;
    int sgettersRef = LUA_NOREF, ssettersRef = LUA_NOREF;
    int indexRef = LUA_NOREF, newindexRef = LUA_NOREF;  // Instance lookup closures, reused by children.
};

// Per-state binder data, owned by the ScriptRuntime. Registered functions
// get it as their first upvalue.
struct BindState {
    lua_State* L = nullptr;
    ScriptRuntime* runtime = nullptr;
    std::shared_ptr<RuntimeCore> core;
    ScriptWatch* watch = nullptr;         // Marks the host's calls into scripts (time limit, stop).
    int identityRef = LUA_NOREF;          // Weak-valued table: object address -> userdata.
    int errorHandlerRef = LUA_NOREF;      // The traceback handler used by every protected call.
    lua_State* callbackThread = nullptr;  // Runs host-to-script callbacks; slot 1 holds the error handler.
    int callbackThreadRef = LUA_NOREF;    // Keeps that thread alive.
    int makeIndexRef = LUA_NOREF, makeNewIndexRef = LUA_NOREF;
    int makeStaticIndexRef = LUA_NOREF, makeStaticNewIndexRef = LUA_NOREF;
    int rootMetaRef = LUA_NOREF;  // Generic object behaviour for boxes of unknown types.
    // Metatables of the table values: Vector2, Vector3, Vector4, Quaternion, Color, Rect.
    int vectorMeta[6] = {LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF};
    std::unordered_map<const TypeInfo*, std::size_t> byType;  // Registered class entries by host type.
    std::vector<EntryRecord> entries;                         // Every registration in order.
    std::vector<std::string> failures;  // "registration i failed: ..." for each registration that threw.
    std::unordered_map<const void*, std::weak_ptr<CallbackHolderBase>> holders;  // Script function -> holder.

    const EntryRecord* Find(const TypeInfo* type) const;
    // The nearest registered type on `type`'s chain (building generic boxes
    // on first use), or null.
    const EntryRecord* Registered(const TypeInfo* type);
};

// Retrieves the BindState of a registered function (first upvalue).
inline BindState& StateOf(lua_State* L) {
    return *static_cast<BindState*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// The box at `idx`, or null when the value is not one of ours.
Box* ToBox(lua_State* L, int idx);

// Pushes a host object. `identity` is the address that names the object
// (its most-derived address); records pass null and always get a new box.
void PushObject(BindState& bs, lua_State* L, const TypeInfo* type, void* ptr, const void* identity,
                std::shared_ptr<void> keep, bool (*alive)(const void*) = nullptr);

// Display name of the value at `idx` for messages: a box's type name or the
// Lua type name ("no value" past the top).
std::string TypeNameAt(lua_State* L, int idx);

// ---- Registration primitives (used by Class.h and the enumeration helper).

// Walks or creates the dotted path from the globals and starts a class
// entry. `hidden` entries get no global name. Returns the entry index.
std::size_t OpenType(BindState& bs, const std::string& name, bool hidden = false);
// Adds an operation; `fn` gets upvalues (BindState, name).
void AddMethod(BindState& bs, std::size_t entry, const char* name, lua_CFunction fn, bool isStatic);
// Adds an accessor; either function may be null. Constants pass `constant`
// as the getter's third upvalue source (the value on top of the stack is
// popped and used when `withValue` is true).
void AddAccessor(BindState& bs, std::size_t entry, const char* name, lua_CFunction getter,
                 lua_CFunction setter, bool isStatic, bool withValue = false);
// Links the base, makes the class table callable and keys the instance
// metatable by `type`. `ctor` may be null (calling the class is an error).
void FinishType(BindState& bs, std::size_t entry, lua_CFunction ctor, const TypeInfo* type,
                const TypeInfo* base);

// After FinishType: instance reads of a key no member has go to `fallback`
// (called with the object and the key, like a getter with one argument).
void SetIndexFallback(BindState& bs, std::size_t entry, lua_CFunction fallback);
// After FinishType: a raw metamethod on the instance metatable ("__pairs").
void SetMetamethod(BindState& bs, std::size_t entry, const char* name, lua_CFunction fn);

std::size_t OpenEnum(BindState& bs, const std::string& name);
void AddConst(BindState& bs, std::size_t entry, const char* name, lua_Integer value);
void CloseEnum(BindState& bs, std::size_t entry);

// Sets up the per-state tables and the prelude; called by ScriptRuntime.
void InitBindState(BindState& bs);
void CloseBindState(BindState& bs);

}  // namespace engine::lua
