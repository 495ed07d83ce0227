#pragma once
// Script functions as host callbacks. One callback holder per script
// function and state: it keeps the function alive while any host delegate
// holds it and fixes the callback type the function serves. Its Invoke is
// the adapter: error handler, arguments, protected call, first result read
// by kind, stack reset. Errors are logged by the handler and never raised
// into the host; failures give the default result.

#include <memory>
#include <string>
#include <type_traits>

#include "engine/log/Log.h"
#include "engine/lua/Convert.h"
#include "engine/lua/Delegate.h"
#include "engine/lua/ScriptWatch.h"

namespace engine::lua {

inline constexpr const char* kBgThreadText = "Can't call lua function in bg thread";

struct CallbackHolderBase {
    virtual ~CallbackHolderBase() = default;
    const TypeInfo* callbackType = nullptr;  // The callback type this function serves.
};

// Names a callback type for messages (otherwise it shows a host type name).
template <class D>
void NameCallback(const char* name) {
    TypeOf<D>().name = name;
}

template <class Sig>
class ScriptTarget;

template <class R, class... Args>
class ScriptTarget<R(Args...)> final : public DelegateTarget<R(Args...)>, public CallbackHolderBase {
public:
    ScriptTarget(BindState& bs, lua_State* L, int idx, const TypeInfo* type)
        : bs_(&bs), core_(bs.core), key_(lua_topointer(L, idx)) {
        callbackType = type;
        lua_pushvalue(L, idx);
        ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~ScriptTarget() override {
        std::lock_guard lock(core_->mutex);
        if (core_->L == nullptr) return;
        if (core_->OnMainThread()) {
            auto it = bs_->holders.find(key_);
            if (it != bs_->holders.end() && it->second.expired()) bs_->holders.erase(it);
            luaL_unref(core_->L, LUA_REGISTRYINDEX, ref_);
        } else {
            core_->pending.push_back(ref_);
        }
    }

    R Invoke(Args... args) override {
        if (!core_->OnMainThread()) {
            Log::Error(kBgThreadText);
            return Default();
        }
        if (core_->L == nullptr) return Default();
        // The callback thread keeps the error handler in slot 1; everything
        // pushed here is removed again, whatever the function did.
        lua_State* L = bs_->callbackThread;
        const int top = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
        (PushArg<Args>(L, args), ...);
        // Only the first result is read, so only one is kept (a missing one
        // reads as nil).
        const int rc =
            bs_->watch->PCall(L, static_cast<int>(sizeof...(Args)), std::is_void_v<R> ? 0 : 1, 1, ref_);
        if constexpr (std::is_void_v<R>) {
            lua_settop(L, top);
        } else {
            R result = Default();
            if (rc == 0) {
                if constexpr (std::is_arithmetic_v<R> && !std::is_same_v<R, bool>) {
                    lua_Number n = lua_tonumber(L, top + 1);  // the common case: one API call
                    // A number the result type cannot hold (or NaN) goes the long
                    // way, which logs it, instead of being cast out of range.
                    result = n != 0 && Fits(n) ? static_cast<R>(n) : ReadResult(L, top + 1);
                } else {
                    result = ReadResult(L, top + 1);
                }
            }
            lua_settop(L, top);
            return result;
        }
    }

private:
    static R Default() {
        if constexpr (!std::is_void_v<R>) return R{};
    }

    // Whether a number converts to the result type unchanged but for
    // truncation (false for NaN). Any number converts to a float result.
    static bool Fits(lua_Number n) {
        using D = std::remove_cvref_t<R>;
        if constexpr (std::is_integral_v<D>)
            return FitsInteger<D>(n);
        else
            return true;
    }

    template <class A, class V>
    void PushArg(lua_State* L, V&& v) {
        using D = std::remove_cvref_t<A>;
        if constexpr (std::is_lvalue_reference_v<A> && kIsObject<D>) {
            PushRef(*bs_, L, &v);
        } else {
            Value<D>::Push(*bs_, L, v);
        }
    }

    // The first result as the callback's result kind; a value of the wrong
    // kind is logged and gives the default.
    R ReadResult(lua_State* L, int idx) {
        using D = std::remove_cvref_t<R>;
        if constexpr (std::is_same_v<D, bool>) {
            if (lua_type(L, idx) == LUA_TBOOLEAN) return lua_toboolean(L, idx) != 0;
            if (lua_isnil(L, idx)) return false;
        } else {
            if constexpr (std::is_arithmetic_v<D>) {
                if (lua_isnil(L, idx)) return Default();  // nothing returned
            }
            try {
                return Value<D>::Get(*bs_, L, idx);
            } catch (const std::exception& e) {
                Log::Error(std::string("callback ") + callbackType->name +
                           " returned a wrong value: " + e.what());
                return Default();
            }
        }
        Log::Error(std::string("callback ") + callbackType->name +
                   " returned a wrong value: boolean expected, got " + TypeNameAt(L, idx));
        return Default();
    }

    BindState* bs_;                      // Valid while core_->L is set.
    std::shared_ptr<RuntimeCore> core_;  // Main thread, liveness, release queue.
    const void* key_;                    // The function's identity in bs_->holders.
    int ref_ = LUA_NOREF;                // Keeps the function alive.
};

// The one host target of the script function at `idx` for callback type D,
// made at first use. Binding a function to a second callback type throws.
template <class D>
std::shared_ptr<typename D::Target> BindFunction(BindState& bs, lua_State* L, int idx) {
    using Target = ScriptTarget<typename D::Signature>;
    const void* key = lua_topointer(L, idx);
    auto it = bs.holders.find(key);
    if (it != bs.holders.end()) {
        if (auto holder = it->second.lock()) {
            if (holder->callbackType != &TypeOf<D>())
                throw ScriptError("the function is bound to callback type " + holder->callbackType->name +
                                  " and cannot serve " + TypeOf<D>().name);
            return std::static_pointer_cast<Target>(holder);
        }
    }
    auto target = std::make_shared<Target>(bs, L, idx, &TypeOf<D>());
    bs.holders[key] = target;
    return target;
}

// A callback parameter: nil, a script function or a host callback box.
template <class Tag, class Sig>
struct Value<Delegate<Tag, Sig>> {
    using D = Delegate<Tag, Sig>;
    static std::string Expected() { return "function"; }
    static bool Test(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TFUNCTION || t == LUA_TNIL || t == LUA_TNONE || t == LUA_TTABLE) return true;
        Box* box = ToBox(L, idx);
        return box != nullptr && box->type == &TypeOf<D>();
    }
    static D Get(BindState& bs, lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return D();
        if (t == LUA_TFUNCTION) return D(BindFunction<D>(bs, L, idx));
        Box* box = ToBox(L, idx);
        if (box != nullptr && box->type == &TypeOf<D>() && box->Get() != nullptr)
            return *static_cast<D*>(box->Get());
        throw ArgError(idx, "function", GotAt(L, idx));
    }
    // A host callback object handed to a script is boxed as a copy (its
    // targets are shared), so passing it back uses it unchanged.
    static void Push(BindState& bs, lua_State* L, const D& v) {
        auto copy = std::make_shared<D>(v);
        D* raw = copy.get();
        PushObject(bs, L, &TypeOf<D>(), raw, nullptr, std::move(copy));
    }
};

template <class Tag, class Sig>
struct IsSpecialValue<Delegate<Tag, Sig>> : std::true_type {};

// A callback slot's setter: nil clears, a host callback box or a function
// replaces, {"+=", f} adds, {anything else, f} removes.
template <class D>
void AssignSlot(BindState& bs, lua_State* L, int idx, D& slot) {
    int t = lua_type(L, idx);
    if (t == LUA_TNIL || t == LUA_TNONE) {
        slot.Clear();
        return;
    }
    if (t == LUA_TFUNCTION) {
        slot.Set(BindFunction<D>(bs, L, idx));
        return;
    }
    if (t == LUA_TTABLE) {
        lua_rawgeti(L, idx, 1);
        bool add = lua_type(L, -1) == LUA_TSTRING && std::string(lua_tostring(L, -1)) == "+=";
        lua_pop(L, 1);
        lua_rawgeti(L, idx, 2);
        int fn = lua_gettop(L);
        if (lua_type(L, fn) != LUA_TFUNCTION) {
            std::string got = TypeNameAt(L, fn);
            lua_pop(L, 1);
            throw ArgError(idx, "{\"+=\", function} or {op, function}", "a table holding " + got);
        }
        try {
            auto target = BindFunction<D>(bs, L, fn);
            if (add)
                slot.Add(target);
            else
                slot.Remove(target);
        } catch (...) {
            lua_pop(L, 1);
            throw;
        }
        lua_pop(L, 1);
        return;
    }
    Box* box = ToBox(L, idx);
    if (box != nullptr && box->type == &TypeOf<D>() && box->Get() != nullptr) {
        slot = *static_cast<D*>(box->Get());
        return;
    }
    throw ArgError(idx, "function, nil, a callback or a {op, function} table", GotAt(L, idx));
}

}  // namespace engine::lua

// Adapters push arrays, whose script side is built by the class builder.
#include "engine/lua/Class.h"
