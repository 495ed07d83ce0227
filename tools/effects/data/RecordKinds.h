#pragma once
// The fixed table of record kinds: the only way from an element name to a
// record class. The reader never makes a class by an arbitrary name, so the
// base Action, the Visitor, the enumerations or a name in another letter
// case ("Zone") name no record.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/effects/data/Records.h"

namespace Effector::Data {

struct RecordKind {
    std::string_view name;               // The element and class name, "Anim".
    std::shared_ptr<Action> (*make)();  // A record with the constructor's values.
};

// The nineteen kinds, in the order of the visitor's operations.
const std::vector<RecordKind>& RecordKinds();
// By full class name, "Effector.Data.Anim"; null for a name not in the table.
const RecordKind* FindRecordKind(std::string_view className);

// "Effector.Data." followed by the element name.
constexpr std::string_view kClassPrefix = "Effector.Data.";

// A text from a file as it is shown in a message: whole up to
// kShownBytes, else cut there (at a character boundary) and ended by "...".
constexpr std::size_t kShownBytes = 128;
std::string ForMessage(std::string_view text);

}  // namespace Effector::Data
