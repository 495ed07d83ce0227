#pragma once
// Script registrations of the network link's script-visible types, in the
// registry's order.

#include <memory>

#include "engine/lua/Registration.h"
#include "net/link/Errors.h"
#include "net/octets/Octets.h"

namespace Aio {

void BindOctets(lua_State* L);
void BindProtocolStruct(lua_State* L);  // the received frame record
void BindOctetsStream(lua_State* L);
void BindLinkHelper(lua_State* L);

// The four registrations above, in this order.
engine::lua::BindList GetNetBindList();

// A byte array as scripts pass it; null where the script passed nil.
using ArrayRef = std::shared_ptr<Bytes>;

// The bytes of a byte-array argument; nil raises ArgumentNullException(name).
inline const Bytes& Need(const ArrayRef& array, const char* name) {
    if (!array) throw ArgumentNullException(name);
    return *array;
}

}  // namespace Aio
