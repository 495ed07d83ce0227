#pragma once
// The failure of a bake step, carrying the tool's own message. A step that
// raises it has changed nothing its caller would save.

#include <stdexcept>
#include <string>

namespace GridEditor {

class BakeError : public std::runtime_error {
public:
    explicit BakeError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace GridEditor
