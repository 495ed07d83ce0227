#pragma once
// Numbers in the tools' log lines and messages: the shortest text that reads
// back to the same value, independent of the process locale.

#include <string>

#include <fmt/format.h>

namespace GridEditor {

inline std::string Number(float value) {
    return fmt::format("{}", value);
}

}  // namespace GridEditor
