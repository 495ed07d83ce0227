#pragma once
// The tip table: numbered texts from the built-in text resource "res_tips",
// loaded on first use. A line is "number,text"; the text ends at the next
// comma and its escapes (\n, \t, \r, \\, \", \', \0, \uXXXX) are resolved.
// Lines whose first field is not a decimal number (blank lines, comments)
// are ignored. A numbered line without a comma, with a bad escape, or
// repeating a number is skipped with the log line
// "ResTipsString Load Error = " + reason, and loading goes on; a repeated
// number keeps its first text. A missing resource is that error too, except
// inside the editor (loose scripts, no built-in resources), where it is
// information, told once.

#include <map>
#include <string>
#include <string_view>

namespace Utils {

class ResTipsString {
public:
    static inline std::map<int, std::string> tipsDic;  // Tip number -> text.
    static inline std::string CurLanguage;             // Not used.
    static inline bool missingReported = false;        // The editor's missing table was told of.

    // The text of `key`, or "" when the table lacks it. Loads the table while
    // it is empty.
    static std::string GetTips(int key);
    static std::string GetNetworkErrorCommonTips() { return GetTips(5007); }
    static void SetLanguage(std::string_view) {}
    static void Load();
    // Parses table text into tipsDic (Load reads the resource, then this).
    static void LoadText(std::string_view text);
};

// Resolves the escapes of one tip text; throws std::invalid_argument for a
// bad one.
std::string UnescapeTip(std::string_view text);

}  // namespace Utils
