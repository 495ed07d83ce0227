#include "ui/emoticons/RichTextProcess.h"

#include <stdexcept>
#include <vector>

#include "engine/text/Utf.h"
#include "ui/emoticons/Pattern16.h"

using Brisel::Pattern16;

namespace {

void ReplaceAll(std::u16string& text, const std::u16string& from, const std::u16string& to) {
    if (from.empty()) return;
    std::u16string out;
    std::size_t at = 0;
    for (std::size_t hit = text.find(from); hit != std::u16string::npos; hit = text.find(from, at)) {
        if (out.empty()) out.reserve(text.size() + to.size());
        out.append(text, at, hit - at);
        out += to;
        at = hit + from.size();
    }
    if (at == 0) return;
    out.append(text, at, std::u16string::npos);
    text.swap(out);
}

}  // namespace

std::map<std::u16string, std::u16string, std::less<>>& RichTextProcess::m_animateKeyValue() {
    static std::map<std::u16string, std::u16string, std::less<>> map;
    return map;
}

std::map<std::u16string, std::string, std::less<>>& RichTextProcess::m_animateFilePath() {
    static std::map<std::u16string, std::string, std::less<>> map;
    return map;
}

const Pattern16& RichTextProcess::s_Regex() {
    static const Pattern16 pattern(u"\\{\\w\\w\\}");
    return pattern;
}

void RichTextProcess::ClearRegistry() {
    m_animateKeyValue().clear();
    m_animateFilePath().clear();
}

std::u16string RichTextProcess::ProcessText(const std::u16string& text) {
    if (text.empty()) return text;
    const auto& markup = m_animateKeyValue();
    if (markup.empty()) return text;
    std::vector<std::pair<std::u16string_view, const std::u16string*>> found;
    Pattern16::Match m;
    for (std::size_t from = 0; s_Regex().Find(text, from, m); from = m.end) {
        const std::u16string_view code(text.data() + m.begin, m.end - m.begin);
        auto it = markup.find(code);
        if (it == markup.end()) continue;
        bool seen = false;
        for (const auto& f : found)
            seen = seen || f.first == code;
        if (!seen) found.emplace_back(it->first, &it->second);
    }
    std::u16string out = text;
    for (const auto& [code, replacement] : found)
        ReplaceAll(out, std::u16string(code), *replacement);
    return out;
}

void RichTextProcess::AddAnimateData(const std::u16string& key, const std::u16string& quad,
                                     const std::string& prefabPath) {
    if (key.empty() || quad.empty() || prefabPath.empty()) return;
    if (m_animateKeyValue().contains(key))
        throw std::invalid_argument("RichTextProcess.AddAnimateData: the key '" + engine::Utf16ToUtf8(key) +
                                    "' is already registered");
    m_animateKeyValue().emplace(key, quad);
    m_animateFilePath().emplace(key, prefabPath);
}

std::optional<std::string> RichTextProcess::GetAnimateFilePath(const std::u16string& key) {
    auto it = m_animateFilePath().find(key);
    if (it == m_animateFilePath().end()) return std::nullopt;
    return it->second;
}
