/*
 * Registers the memory holder with Lua; the held block is static, so all scripts share the one
 * array.
 */
#include "core/device/MemoryHolder.h"
#include "core/wrap_Core.h"
#include "engine/lua/Class.h"

void BindMemoryHolder(lua_State* L) {
    using namespace engine::lua;
    Class<Utils::MemoryHolder>(L, "Utils.MemoryHolder")
        .ctor<Args<>>()
        .staticField<&Utils::MemoryHolder::arr>("arr")
        .staticMethod<&Utils::MemoryHolder::CreateIntArray>("CreateIntArray")
        .finish();
}
