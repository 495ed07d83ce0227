/*
 * Handles a kind name that a polymorphic column cannot turn into a record: WarnUnknownKind logs
 * and returns, so the caller can go on, while UnreadableKind throws and never returns.
 */
#include "config/framework/Kinds.h"

#include <fmt/format.h>

#include "core/log/GameLogger.h"
#include "engine/io/SafePath.h"

namespace Config {

void WarnUnknownKind(const Stream& os, std::string_view family, std::string_view column,
                     std::string_view kind) {
    Utils::GameLogger::LogWarning(fmt::format("table {}, column {}: {} is no kind of {}; the value is absent",
                                              engine::QuotedForMessage(os.currentTable()), column,
                                              engine::QuotedForMessage(kind), family));
}

void UnreadableKind(const Stream& os, std::string_view family, std::string_view column,
                    std::string_view kind) {
    // The offset is read at the moment of the call, so the caller must not read further first if
    // it is to stay near the kind name.
    const SegmentReader& segment = os.current();
    throw StreamError(
        fmt::format("table {}, column {}: the kind {} of {} cannot be read by this build (segment {} "
                    "at byte {})",
                    engine::QuotedForMessage(os.currentTable()), column, engine::QuotedForMessage(kind),
                    family, engine::QuotedForMessage(segment.name()), segment.offset()),
        segment.name(), segment.offset(), os.currentTable());
}

}  // namespace Config
