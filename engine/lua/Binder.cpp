/*
 * Builds the Lua side of bound C++ types: class tables, instance metatables, userdata boxes around
 * C++ pointers, and plain tables for small math values. InitBindState has to run first, since
 * FinishType calls closure makers taken from the prelude chunk. A type is opened with OpenType,
 * filled with AddMethod and AddAccessor and linked by FinishType; then SetIndexFallback and
 * SetMetamethod may change its metatable, and PushObject can wrap its pointers. Lua values are
 * held as registry references in the shared BindState, and references released on other threads
 * wait in RuntimeCore for Drain.
 */
#include "engine/lua/Binder.h"

#include <cstdio>
#include <new>
#include <string>

#include "engine/lua/Convert.h"
#include "engine/lua/Errors.h"
#include "engine/lua/Prelude.h"
#include "engine/math/Math.h"
#include "engine/text/NumberText.h"

namespace engine::lua {

// May be called from any thread. Only the main thread touches the Lua state, so elsewhere the
// reference is queued for Drain. L is tested under the same lock that guards the queue.
void RuntimeCore::Release(int ref) {
    if (ref == LUA_NOREF || ref == LUA_REFNIL) return;
    std::lock_guard lock(mutex);
    if (L == nullptr) return;  // the state is gone and took the reference with it
    if (OnMainThread()) {
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
    } else {
        pending.push_back(ref);
    }
}

// Has to run on the main thread, as it calls Lua without checking. The swap takes the whole queue
// under the lock and the references are freed after it, so other threads wait only for the swap.
// If the state is gone, the queue is simply dropped.
void RuntimeCore::Drain() {
    std::vector<int> refs;
    {
        std::lock_guard lock(mutex);
        refs.swap(pending);
        if (L == nullptr) return;
    }
    for (int ref : refs)
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

// The cast is unchecked, so `keep` must point at an ObjectControl; a null object in it means the
// engine object is gone.
bool EngineObjectAlive(const void* keep) {
    return static_cast<const ObjectControl*>(keep)->object != nullptr;
}

// The map holds indexes rather than pointers, so it stays right while `entries` grows.
const EntryRecord* BindState::Find(const TypeInfo* type) const {
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : &entries[it->second];
}

// Returns the entry of the type or of its nearest registered ancestor, null if the chain has none.
// A lazyRegister callback may add the entry on first use, hence the second lookup before moving on
// to the base.
const EntryRecord* BindState::Registered(const TypeInfo* type) {
    for (const TypeInfo* t = type; t != nullptr; t = t->base) {
        if (const EntryRecord* e = Find(t)) return e;
        if (t->lazyRegister != nullptr) {
            t->lazyRegister(*this);
            if (const EntryRecord* e = Find(t)) return e;
        }
    }
    return nullptr;
}

Box* ToBox(lua_State* L, int idx) {
    // lua_touserdata is null for everything but userdata; a light userdata
    // has length 0, so the size test leaves only full userdata of our size.
    void* p = lua_touserdata(L, idx);
    if (p == nullptr || lua_objlen(L, idx) != sizeof(Box)) return nullptr;
    Box* box = static_cast<Box*>(p);
    // The magic value tells our boxes from another library's userdata of the same size.
    return box->magic == Box::kMagic ? box : nullptr;
}

std::string TypeNameAt(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TNONE) return "no value";
    if (Box* box = ToBox(L, idx)) return box->type ? box->type->name : "object";
    return lua_typename(L, lua_type(L, idx));
}

namespace {

int BoxGc(lua_State* L) {
    // PushObject builds the Box with placement new in memory owned by Lua, so its destructor must
    // be run by hand, which also lets go of `keep`. Lua frees the memory itself.
    if (Box* box = ToBox(L, 1)) box->~Box();
    return 0;
}

int BoxEq(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    // Equal means the same live pointer in both boxes. Get is null once an object is destroyed, so
    // two dead boxes do not match here, and neither do boxes of a record type, even with one
    // pointer.
    lua_pushboolean(L, a && b && a->Get() != nullptr && a->Get() == b->Get() && !a->type->isRecord);
    return 1;
}

// True while a box's object lives (engine objects can be destroyed under it).
int BoxAlive(lua_State* L) {
    Box* box = ToBox(L, 1);
    lua_pushboolean(L, box != nullptr && box->Get() != nullptr);
    return 1;
}

int BoxToString(lua_State* L) {
    Box* box = ToBox(L, 1);
    char buf[64];
    std::snprintf(buf, sizeof buf, ": %p", box ? box->Get() : nullptr);
    std::string text = (box && box->type ? box->type->name : std::string("object")) + buf;
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// Raised by an instance write that found no setter up the chain.
int NoSetter(lua_State* L) {
    {
        // The inner block ends the string's life before lua_error, whose long jump could otherwise
        // skip the destructor and leak the text.
        std::string text = "member '" + std::string(luaL_optstring(L, 2, "?")) + "' of " + TypeNameAt(L, 1) +
                           " has no setter";
        lua_pushlstring(L, text.data(), text.size());
    }
    return lua_error(L);
}

// Joins the message with Lua strings only, so no C++ object is alive when lua_error jumps out.
int NoConstructor(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushstring(L, " has no constructor");
    lua_concat(L, 2);
    return lua_error(L);
}

// A constant's getter: its value is the upvalue.
int ConstantGetter(lua_State* L) {
    // Slot 3, because PushUpvalues fills slots 1 and 2 with the bind state and the member name.
    lua_pushvalue(L, lua_upvalueindex(3));
    return 1;
}

int HelperEuler(lua_State* L) {
    Quat q = Euler(static_cast<float>(luaL_checknumber(L, 1)), static_cast<float>(luaL_checknumber(L, 2)),
                   static_cast<float>(luaL_checknumber(L, 3)));
    lua_pushnumber(L, q.x);
    lua_pushnumber(L, q.y);
    lua_pushnumber(L, q.z);
    lua_pushnumber(L, q.w);
    return 4;
}

int HelperAngleAxis(lua_State* L) {
    Quat q =
        AngleAxis(static_cast<float>(luaL_checknumber(L, 1)),
                  Vec3(static_cast<float>(luaL_checknumber(L, 2)), static_cast<float>(luaL_checknumber(L, 3)),
                       static_cast<float>(luaL_checknumber(L, 4))));
    lua_pushnumber(L, q.x);
    lua_pushnumber(L, q.y);
    lua_pushnumber(L, q.z);
    lua_pushnumber(L, q.w);
    return 4;
}

int HelperToEuler(lua_State* L) {
    // Lua passes x, y, z, w, the order HelperEuler returns, while the Quat constructor takes w
    // first; hence argument 4 before 1.
    Vec3 e =
        ToEuler(Quat(static_cast<float>(luaL_checknumber(L, 4)), static_cast<float>(luaL_checknumber(L, 1)),
                     static_cast<float>(luaL_checknumber(L, 2)), static_cast<float>(luaL_checknumber(L, 3))));
    lua_pushnumber(L, e.x);
    lua_pushnumber(L, e.y);
    lua_pushnumber(L, e.z);
    return 3;
}

int HelperFixed(lua_State* L) {
    const double value = luaL_checknumber(L, 1);
    const int decimals = static_cast<int>(luaL_checkinteger(L, 2));
    {
        // Both arguments are checked before this string exists, since a failed check leaves the
        // function by a Lua error.
        const std::string text = FixedText(value, decimals);
        lua_pushlstring(L, text.data(), text.size());
    }
    return 1;
}

int NewTable(lua_State* L) {
    lua_newtable(L);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void GetRef(lua_State* L, int ref) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
}

// Pushes exactly two values, so callers create their closure with 2 upvalues, or 3 when a
// constant's value follows.
void PushUpvalues(BindState& bs, lua_State* L, const char* name) {
    lua_pushlightuserdata(L, &bs);
    lua_pushstring(L, name);
}

// Leaves the table at globals path `name` (created as needed) on the stack.
void WalkPath(lua_State* L, const std::string& name, bool freshLeaf) {
    // Keeps one table on the stack while it descends: for "A.B" it holds the globals, then A, then
    // B. A part that is missing or not a table is replaced by a new table, and `freshLeaf`
    // replaces the last one even if it exists. Raw access keeps the metamethods of class tables on
    // the way from running.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    while (true) {
        std::size_t dot = name.find('.', start);
        std::string part = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        bool leaf = dot == std::string::npos;
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        if (!lua_istable(L, -1) || (leaf && freshLeaf)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            // The stack is parent, new table, key, new table, so the parent is at -4. One copy of
            // the new table stays behind for the next step.
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        if (leaf) return;
        start = dot + 1;
    }
}

}  // namespace

void ReadValueFields(lua_State* L, int idx, int kind, int n, float* out) {
    if (lua_type(L, idx) != LUA_TTABLE) throw ArgError(idx, kValueNames[kind], TypeNameAt(L, idx));
    for (int i = 0; i < n; ++i) {
        lua_getfield(L, idx, kValueFields[kind][i]);  // present fields of plain tables run no metamethod
        // Tests the type itself because lua_tonumber would also accept a numeric string such as
        // "1". The field is popped before the throw to leave the stack as it was; `out` may
        // already hold the earlier fields.
        if (lua_type(L, -1) != LUA_TNUMBER) {
            lua_pop(L, 1);
            throw ArgError(idx, kValueNames[kind],
                           "table without a number '" + std::string(kValueFields[kind][i]) + "'");
        }
        out[i] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
}

void PushValueFields(BindState& bs, lua_State* L, int kind, int n, const float* in) {
    lua_createtable(L, 0, n);
    for (int i = 0; i < n; ++i) {
        lua_pushnumber(L, in[i]);
        lua_setfield(L, -2, kValueFields[kind][i]);
    }
    // The metatable comes after the fields, so filling the table cannot trigger a __newindex.
    lua_rawgeti(L, LUA_REGISTRYINDEX, bs.vectorMeta[kind]);
    lua_setmetatable(L, -2);
}

void PushObject(BindState& bs, lua_State* L, const TypeInfo* type, void* ptr, const void* identity,
                std::shared_ptr<void> keep, bool (*alive)(const void*)) {
    if (ptr == nullptr) {
        lua_pushnil(L);
        return;
    }
    // Show the members of the nearest registered type on the chain, and
    // keep the pointer as that type so member calls cast from there.
    const EntryRecord* entry = bs.Registered(type);
    if (entry != nullptr && entry->type != type) {
        ptr = type->CastTo(ptr, entry->type);
        type = entry->type;
    }
    if (identity != nullptr) {
        GetRef(L, bs.identityRef);
        lua_pushlightuserdata(L, const_cast<void*>(identity));
        lua_rawget(L, -2);
        if (Box* cached = ToBox(L, -1)) {
            // One box serves an identity as long as its object lives and the two types are related
            // in either direction: a box cached for a derived type also answers a request for its
            // base. Otherwise a new box is made and takes over the cache slot.
            if (cached->Get() != nullptr && (cached->type->IsA(type) || type->IsA(cached->type))) {
                lua_remove(L, -2);
                return;
            }
        }
        lua_pop(L, 1);  // leaves the identity table below the new box
    }
    void* mem = lua_newuserdata(L, sizeof(Box));
    Box* box = new (mem) Box();
    box->type = type;
    box->ptr = ptr;
    box->keep = std::move(keep);
    box->alive = alive;
    // The metatable brings __gc, so it is set only after the Box is fully built. With no
    // registered type on the chain, the root metatable gives the box a text form but no members.
    GetRef(L, entry ? entry->metaRef : bs.rootMetaRef);
    lua_setmetatable(L, -2);
    if (identity != nullptr) {
        lua_pushlightuserdata(L, const_cast<void*>(identity));
        lua_pushvalue(L, -2);
        // With an identity, the table lies below the box, so after key and value it is at -4. The
        // next line removes it and leaves the box as the result.
        lua_rawset(L, -4);
        lua_remove(L, -2);
    }
}

std::size_t OpenType(BindState& bs, const std::string& name, bool hidden) {
    lua_State* L = bs.L;
    EntryRecord e;
    e.name = name;
    e.hidden = hidden;
    if (hidden) {
        lua_newtable(L);
    } else {
        // Reuses a table that is already there: opening "A.B" first creates A as a plain table,
        // and opening "A" later adopts it with B inside. A hidden type gets a table that no global
        // path leads to.
        WalkPath(L, name, false);
    }
    e.classRef = luaL_ref(L, LUA_REGISTRYINDEX);
    e.methodsRef = NewTable(L);
    e.gettersRef = NewTable(L);
    e.settersRef = NewTable(L);
    e.sgettersRef = NewTable(L);
    e.ssettersRef = NewTable(L);
    bs.entries.push_back(std::move(e));
    // The index is the handle for the calls that fill the type. Find cannot see the entry until
    // FinishType adds it to byType.
    return bs.entries.size() - 1;
}

void AddMethod(BindState& bs, std::size_t entry, const char* name, lua_CFunction fn, bool isStatic) {
    lua_State* L = bs.L;
    EntryRecord& e = bs.entries[entry];
    // Static methods sit directly in the class table; instance methods go to a separate table that
    // the instance lookup searches.
    GetRef(L, isStatic ? e.classRef : e.methodsRef);
    lua_pushstring(L, name);
    PushUpvalues(bs, L, name);
    lua_pushcclosure(L, fn, 2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    e.members.push_back({name, isStatic, 'm'});
}

void AddAccessor(BindState& bs, std::size_t entry, const char* name, lua_CFunction getter,
                 lua_CFunction setter, bool isStatic, bool withValue) {
    lua_State* L = bs.L;
    EntryRecord& e = bs.entries[entry];
    // With `withValue` the caller leaves the constant on top of the stack. Its absolute index is
    // saved because the pushes below move the top, and the last line of the function pops it.
    int valueIdx = withValue ? lua_gettop(L) : 0;
    if (withValue && getter == nullptr) getter = ConstantGetter;
    if (getter != nullptr) {
        GetRef(L, isStatic ? e.sgettersRef : e.gettersRef);
        lua_pushstring(L, name);
        PushUpvalues(bs, L, name);
        if (withValue) lua_pushvalue(L, valueIdx);
        lua_pushcclosure(L, getter, withValue ? 3 : 2);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        e.members.push_back({name, isStatic, withValue ? 'c' : 'g', withValue ? 'c' : '\0'});
    }
    if (setter != nullptr) {
        GetRef(L, isStatic ? e.ssettersRef : e.settersRef);
        lua_pushstring(L, name);
        PushUpvalues(bs, L, name);
        lua_pushcclosure(L, setter, 2);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        e.members.push_back({name, isStatic, 's'});
    }
    if (withValue) lua_pop(L, 1);
}

void FinishType(BindState& bs, std::size_t entry, lua_CFunction ctor, const TypeInfo* type,
                const TypeInfo* base) {
    lua_State* L = bs.L;
    // Base linking: the first registered type up the declared chain.
    const EntryRecord* parent = nullptr;
    // Find does not trigger lazy registration, so a base must be finished before its derived
    // types; an unfinished one is passed over for the next ancestor.
    for (const TypeInfo* t = base; t != nullptr && parent == nullptr; t = t->base)
        parent = bs.Find(t);
    int parentIndex = parent ? parent->indexRef : LUA_NOREF;
    int parentNewIndex = parent ? parent->newindexRef : LUA_NOREF;
    int parentClass = parent ? parent->classRef : LUA_NOREF;
    int parentMeta = parent ? parent->metaRef : LUA_NOREF;
    EntryRecord& e = bs.entries[entry];
    e.type = type;
    e.hasCtor = ctor != nullptr;
    e.base = base;
    e.parent = parent ? parent->type : nullptr;
    // Gives the type its script name, which TypeNameAt and BoxToString read through the box in
    // messages.
    const_cast<TypeInfo*>(type)->name = e.name;

    // Instance lookup closures.
    GetRef(L, bs.makeIndexRef);
    GetRef(L, e.methodsRef);
    GetRef(L, e.gettersRef);
    // Inheritance works by handing over the parent's finished lookup function, which itself holds
    // its own parent's. Nil ends the chain.
    if (parentIndex != LUA_NOREF)
        GetRef(L, parentIndex);
    else
        lua_pushnil(L);
    // Engine objects can be destroyed while a script still holds their box, so their lookup also
    // receives the liveness test.
    if (type->isEngineObject)
        lua_pushcfunction(L, BoxAlive);
    else
        lua_pushnil(L);
    lua_call(L, 4, 1);
    e.indexRef = luaL_ref(L, LUA_REGISTRYINDEX);
    GetRef(L, bs.makeNewIndexRef);
    GetRef(L, e.settersRef);
    if (parentNewIndex != LUA_NOREF)
        GetRef(L, parentNewIndex);
    else
        lua_pushnil(L);
    lua_pushcfunction(L, NoSetter);
    lua_call(L, 3, 1);
    e.newindexRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // Instance metatable.
    lua_newtable(L);
    GetRef(L, e.indexRef);
    lua_setfield(L, -2, "__index");
    GetRef(L, e.newindexRef);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, BoxEq);
    lua_setfield(L, -2, "__eq");
    lua_pushcfunction(L, BoxToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushstring(L, e.name.c_str());
    lua_setfield(L, -2, "__name");
    if (parentMeta != LUA_NOREF) {
        GetRef(L, parentMeta);
        lua_setfield(L, -2, "__parent");
    }
    e.metaRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // Class table metatable.
    GetRef(L, e.classRef);
    lua_newtable(L);
    GetRef(L, bs.makeStaticIndexRef);
    GetRef(L, e.sgettersRef);
    if (parentClass != LUA_NOREF)
        GetRef(L, parentClass);
    else
        lua_pushnil(L);
    lua_call(L, 2, 1);
    lua_setfield(L, -2, "__index");
    GetRef(L, bs.makeStaticNewIndexRef);
    GetRef(L, e.ssettersRef);
    GetRef(L, e.sgettersRef);
    if (parentClass != LUA_NOREF) {
        // The parent came from byType, which is filled at the end of this function, so its class
        // metatable is already set. The two removes take out that metatable and the class table,
        // leaving only __find as the argument.
        GetRef(L, parentClass);
        lua_getmetatable(L, -1);
        lua_getfield(L, -1, "__find");
        lua_remove(L, -2);
        lua_remove(L, -2);
    } else {
        lua_pushnil(L);
    }
    lua_pushstring(L, e.name.c_str());
    lua_call(L, 4, 2);
    // The call returned the write handler and, above it, the __find value. So __find is stored
    // first, with the metatable at -3, and then __newindex with it at -2.
    lua_setfield(L, -3, "__find");
    lua_setfield(L, -2, "__newindex");
    if (ctor != nullptr) {
        PushUpvalues(bs, L, e.name.c_str());
        lua_pushcclosure(L, ctor, 2);
    } else {
        // NoConstructor reads the name from slot 1, so it gets this one upvalue instead of the
        // usual pair.
        lua_pushstring(L, e.name.c_str());
        lua_pushcclosure(L, NoConstructor, 1);
    }
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);

    // Done last, so that Find never returns a type whose references are still incomplete.
    bs.byType[type] = entry;
}

namespace {

// Upvalues: the type's own lookup, then the fallback.
int IndexWithFallback(lua_State* L) {
    // The fallback runs whenever the normal lookup gives nil, so it is also asked for a member
    // that exists but whose value is nil.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

}  // namespace

// Needs a finished type. Only __index in the metatable changes; indexRef keeps the plain lookup,
// so derived types do not inherit the fallback, and a second call replaces the first fallback
// instead of stacking on it.
void SetIndexFallback(BindState& bs, std::size_t entry, lua_CFunction fallback) {
    lua_State* L = bs.L;
    const EntryRecord& e = bs.entries[entry];
    GetRef(L, e.metaRef);
    GetRef(L, e.indexRef);
    PushUpvalues(bs, L, "[]");
    lua_pushcclosure(L, fallback, 2);
    lua_pushcclosure(L, IndexWithFallback, 2);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

// Needs a finished type as well. A name that FinishType has already set, such as __tostring, is
// replaced.
void SetMetamethod(BindState& bs, std::size_t entry, const char* name, lua_CFunction fn) {
    lua_State* L = bs.L;
    GetRef(L, bs.entries[entry].metaRef);
    PushUpvalues(bs, L, name);
    lua_pushcclosure(L, fn, 2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

std::size_t OpenEnum(BindState& bs, const std::string& name) {
    lua_State* L = bs.L;
    EntryRecord e;
    e.name = name;
    e.isEnum = true;
    WalkPath(bs.L, name, false);
    e.classRef = luaL_ref(L, LUA_REGISTRYINDEX);
    bs.entries.push_back(std::move(e));
    return bs.entries.size() - 1;
}

void AddConst(BindState& bs, std::size_t entry, const char* name, lua_Integer value) {
    EntryRecord& e = bs.entries[entry];
    GetRef(bs.L, e.classRef);
    lua_pushinteger(bs.L, value);
    lua_setfield(bs.L, -2, name);
    lua_pop(bs.L, 1);
    e.members.push_back({name, true, 'c', 'c'});
}

// Nothing is left to link, since AddConst writes each value straight into the class table.
void CloseEnum(BindState&, std::size_t) {}

void InitBindState(BindState& bs) {
    lua_State* L = bs.L;
    // Callbacks from the host run on a thread of their own whose first slot
    // is the error handler, so a call pushes nothing but the function and
    // its arguments and never disturbs the main thread's stack.
    bs.callbackThread = lua_newthread(L);
    bs.callbackThreadRef = luaL_ref(L, LUA_REGISTRYINDEX);
    // The registry is shared by all threads of a state, so the handler can be fetched from the new
    // thread. errorHandlerRef must be set before this function runs.
    lua_rawgeti(bs.callbackThread, LUA_REGISTRYINDEX, bs.errorHandlerRef);

    lua_newtable(L);
    lua_newtable(L);
    // Weak values let Lua collect a box that no script holds; a strong table would keep every
    // pushed object. Lua clears the entry before it runs the box's __gc, so PushObject cannot find
    // a destroyed Box.
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    bs.identityRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // Generic object behaviour: no members, a readable text form.
    lua_newtable(L);
    lua_pushcfunction(L, BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, BoxEq);
    lua_setfield(L, -2, "__eq");
    lua_pushcfunction(L, BoxToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, NoSetter);
    lua_setfield(L, -2, "__newindex");
    bs.rootMetaRef = luaL_ref(L, LUA_REGISTRYINDEX);

    const char* src = PreludeSource();
    if (luaL_loadbuffer(L, src, std::char_traits<char>::length(src), "=brisel") != 0) {
        // The message is copied before the pop, as Lua guarantees the pointer only while the
        // string is on the stack.
        std::string err = lua_tostring(L, -1);
        lua_pop(L, 1);
        throw CompileError(err);
    }
    lua_newtable(L);
    lua_pushcfunction(L, HelperEuler);
    lua_setfield(L, -2, "euler");
    lua_pushcfunction(L, HelperAngleAxis);
    lua_setfield(L, -2, "angleAxis");
    lua_pushcfunction(L, HelperToEuler);
    lua_setfield(L, -2, "toEuler");
    lua_pushcfunction(L, HelperFixed);
    lua_setfield(L, -2, "fixed");
    // The chunk takes the helper table as its one argument and returns a table with the closure
    // makers and value metatables picked out below.
    lua_call(L, 1, 1);
    lua_getfield(L, -1, "makeIndex");
    bs.makeIndexRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getfield(L, -1, "makeNewIndex");
    bs.makeNewIndexRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getfield(L, -1, "makeStaticIndex");
    bs.makeStaticIndexRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getfield(L, -1, "makeStaticNewIndex");
    bs.makeStaticNewIndexRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getfield(L, -1, "vectorMeta");
    for (int i = 0; i < 6; ++i) {
        // Lua arrays start at 1, so slot 1 becomes vectorMeta[0]; the index is the `kind` that
        // PushValueFields uses.
        lua_rawgeti(L, -1, i + 1);
        bs.vectorMeta[i] = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_pop(L, 2);
}

void CloseBindState(BindState& bs) {
    // `entries` and `byType` are emptied together, because byType holds indexes into entries.
    bs.holders.clear();
    bs.entries.clear();
    bs.byType.clear();
}

}  // namespace engine::lua
