#pragma once
// The script interface registry: the fixed, ordered list of the registration
// operations of every host type the game's scripts use, the host's own types
// and the outside ones alike. Bases come before the types derived from them.

#include <cstddef>

#include "engine/lua/Registration.h"

class BindCustom {
public:
    static constexpr std::size_t kEntryCount = 185;  // Registration operations in the list.

    // A new list on every call; nothing is retained.
    static engine::lua::BindList GetBindList();
};
