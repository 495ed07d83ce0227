#pragma once
// Readable names of C++ types for developer tools.

#include <string>
#include <typeinfo>

namespace engine {

// The demangled name with "::" written as "." ("engine.Camera"); the raw
// name when it cannot be demangled.
std::string DottedTypeName(const std::type_info& type);

}  // namespace engine
