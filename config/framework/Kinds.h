#pragma once
// What the readers of polymorphic columns share: a kind name that matches
// no kind of the family gives an absent value, reads nothing more, and is
// logged with the table, the column and the name.

#include <string_view>

#include "config/framework/Stream.h"

namespace Config {

void WarnUnknownKind(const Stream& os, std::string_view family, std::string_view column, std::string_view kind);

}  // namespace Config
