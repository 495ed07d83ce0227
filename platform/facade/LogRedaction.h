#pragma once
// Log forms of texts that may carry secrets (payment and gift parameters,
// signatures, chat lines): the member keys of a JSON object, never values.

#include <string>

#include "platform/facade/Json.h"

namespace Platform {

// "[key1, key2]" for an object; "<n bytes>" for anything else.
std::string KeyList(const Json& value);
// The same for JSON text; text that is not a JSON object gives "<n bytes>".
std::string KeyListOfText(const std::string& text);

}  // namespace Platform
