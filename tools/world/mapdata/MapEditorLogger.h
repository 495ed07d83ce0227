#pragma once
// Log lines with colour markup for the editor's console.

#include <cstdint>
#include <string>
#include <vector>

namespace MapEditor {

enum class LoggerColor : std::int32_t {
    blue = 0, magenta = 1, maroon = 2, orange = 3, red = 4, purple = 5, yellow = 6, white = 7, cyan = 8, lightblue = 9,
};

class MapEditorLogger {
public:
    static std::string AddColor(const std::string& word, LoggerColor color, bool bold);
    static std::vector<std::string>& ReplaceWordList(std::vector<std::string>& values);
    // The message coloured light blue, with "{n}" replaced by value n in bold yellow.
    static std::string Compose(const std::string& message, std::vector<std::string> values, LoggerColor color,
                               bool bold);
    static void Log(const std::string& message, std::vector<std::string> values);
    static void LogError(const std::string& message, std::vector<std::string> values);
};

}  // namespace MapEditor
