#pragma once
// The registry's own self-check, over a state that ran the whole start-up
// (the engine lists, the host's third list, then BindCustom): each of the 185
// positions holds the expected script name (own entries) or kind (outside
// ones), each own entry has its kind and linked base, and the member totals
// of the own entries.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/lua/Registration.h"

namespace scriptapi {

struct RegistryTotals {
    std::size_t components = 0, plainWithCtor = 0, plainWithoutCtor = 0, records = 0, assets = 0,
                enumerations = 0;
    std::size_t operations = 0, fields = 0, properties = 0, constants = 0;  // Class entries' members.
    std::size_t Accessors() const { return fields + properties + constants; }
};

struct RegistryCheckReport {
    std::vector<engine::lua::EntryStats> positions;  // The 185 entries in registry order.
    std::vector<std::string> problems;               // Empty when the registry is sound.
    RegistryTotals own;                              // Over the 132 own entries.
    bool Ok() const { return problems.empty(); }
};

// Runs engine::lua::CheckRegistry too and includes its problems.
RegistryCheckReport CheckBindCustom(lua_State* L);

// The table printed by the tests and the tools: position, name, kind, linked
// base and member counts per entry, then the totals beside the expected ones.
std::string FormatRegistryReport(const RegistryCheckReport& report);

}  // namespace scriptapi
