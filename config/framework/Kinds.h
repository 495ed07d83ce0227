#pragma once
// What the readers of polymorphic columns share: a kind name that matches
// no kind of the family gives an absent value, reads nothing more, and is
// logged with the table, the column and the name. A kind the family knows
// by name but has no reader for yet cannot be passed over, since the stream
// holds no length for its columns: it ends the load.

#include <string_view>

#include "config/framework/Stream.h"

namespace Config {

void WarnUnknownKind(const Stream& os, std::string_view family, std::string_view column,
                     std::string_view kind);
// Raises StreamError naming the segment, the offset, the table and the kind.
[[noreturn]] void UnreadableKind(const Stream& os, std::string_view family, std::string_view column,
                                 std::string_view kind);

}  // namespace Config
