#pragma once
// The emoticon registry that scripts fill: code ("{aa}": two word
// characters of any script between braces) -> the rich-text image markup
// that stands for it, and code -> the path of its animated template.
// ProcessText puts the markup in place of every registered code of a chat
// text; codes that are not registered stay as they are. Process-wide, only
// growing; main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Brisel {
class Pattern16;
}

class RichTextProcess {
public:
    RichTextProcess() = delete;

    static std::u16string ProcessText(const std::u16string& text);
    // Nothing happens when any argument is empty; a key already registered
    // is an error (the first registration stays).
    static void AddAnimateData(const std::u16string& key, const std::u16string& quad, const std::string& prefabPath);
    // The template path of `key`; none when it is not registered.
    static std::optional<std::string> GetAnimateFilePath(const std::u16string& key);

    // The code pattern "\{\w\w\}".
    static const Brisel::Pattern16& s_Regex();
    // Empties the registry, for tests and tools that start over.
    static void ClearRegistry();

private:
    static std::map<std::u16string, std::u16string, std::less<>>& m_animateKeyValue();
    static std::map<std::u16string, std::string, std::less<>>& m_animateFilePath();
    // Keys of the code form "{xy}" by their two middle units: the lookup
    // of every code found in a chat line.
    struct IndexedCode {
        const std::pair<const std::u16string, std::u16string>* entry;  // Code and markup.
        std::vector<std::uint32_t> inner;  // Code-form pieces "{xy}" inside the markup.
    };
    using CodeIndex = std::unordered_map<std::uint32_t, IndexedCode>;
    static CodeIndex& codeIndex();
};
