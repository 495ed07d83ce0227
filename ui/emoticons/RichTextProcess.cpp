/*
 * Keeps the emoticon registry in two ordered maps and an index, and rewrites chat text from it.
 * Registration fills both maps, and the index too for keys of the form "{xy}". Text processing
 * finds codes with the pattern and looks them up in the index alone, whose entries point into the
 * markup map, so the three have to be changed and cleared together.
 */
#include "ui/emoticons/RichTextProcess.h"

#include <stdexcept>
#include <vector>

#include "engine/text/Utf.h"
#include "ui/emoticons/Pattern16.h"

using Brisel::Pattern16;

namespace {

// Searches the original text from left to right and never what it has just inserted, so a
// replacement that contains `from` cannot make the loop run on: with "{aa}" -> "{aa}!" the text
// "{aa}" becomes "{aa}!" once.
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

RichTextProcess::CodeIndex& RichTextProcess::codeIndex() {
    static CodeIndex index;
    return index;
}

namespace {

// Packs the two middle units into one number, so "{ab}" gives 0x00610062. The caller must pass at
// least three units.
std::uint32_t CodeKey(std::u16string_view code) {
    return static_cast<std::uint32_t>(code[1]) << 16 | code[2];
}

bool IsCodeForm(std::u16string_view key) {
    return key.size() == 4 && key.front() == u'{' && key.back() == u'}';
}

}  // namespace

const Pattern16& RichTextProcess::s_Regex() {
    static const Pattern16 pattern(u"\\{\\w\\w\\}");
    return pattern;
}

void RichTextProcess::ClearRegistry() {
    m_animateKeyValue().clear();
    m_animateFilePath().clear();
    codeIndex().clear();
}

std::u16string RichTextProcess::ProcessText(const std::u16string& text) {
    if (text.empty()) return text;
    const CodeIndex& index = codeIndex();
    if (index.empty()) return text;
    // Every occurrence of a code is a match of the pattern (a match is "{",
    // two word characters and "}", so two can never overlap), so one pass
    // over the matches replaces them all. Replacing code by code, as the
    // registry's rule has it, differs only when a replacement holds a code
    // collected after it; then the passes run one after the other.
    std::vector<const IndexedCode*> found;
    std::u16string out;
    std::size_t at = 0;
    Pattern16::Match m;
    const Pattern16& pattern = s_Regex();
    for (std::size_t from = 0; pattern.Find(text, from, m); from = m.end) {
        const std::u16string_view code(text.data() + m.begin, m.end - m.begin);
        auto hit = index.find(CodeKey(code));
        // An unregistered code leaves `at` where it was, so the next append copies it through
        // unchanged.
        if (hit == index.end()) continue;
        const IndexedCode& indexed = hit->second;
        bool seen = false;
        for (const IndexedCode* f : found)
            seen = seen || f == &indexed;
        if (!seen) found.push_back(&indexed);
        if (out.empty()) out.reserve(text.size() * 2);
        out.append(text, at, m.begin - at);
        out += indexed.entry->second;
        at = m.end;
    }
    if (found.empty()) return text;
    out.append(text, at, std::u16string::npos);
    // `found` is in order of first appearance, and only a later code counts. With "{aa}" ->
    // "x{bb}", the text "{aa}{bb}" is nested and both "{bb}" get replaced; in "{bb}{aa}" the
    // "{bb}" that "{aa}" brings in stays as it is.
    bool nested = false;
    for (std::size_t i = 0; i < found.size() && !nested; ++i)
        for (std::size_t j = i + 1; j < found.size() && !nested; ++j)
            for (std::uint32_t piece : found[i]->inner)
                nested = nested || piece == CodeKey(found[j]->entry->first);
    if (!nested) return out;
    out = text;
    for (const IndexedCode* f : found)
        ReplaceAll(out, f->entry->first, f->entry->second);
    return out;
}

void RichTextProcess::AddAnimateData(const std::u16string& key, const std::u16string& quad,
                                     const std::string& prefabPath) {
    if (key.empty() || quad.empty() || prefabPath.empty()) return;
    // Tested before either map changes, so a refused duplicate leaves the first markup and path in
    // place.
    if (m_animateKeyValue().contains(key))
        throw std::invalid_argument("RichTextProcess.AddAnimateData: the key '" + engine::Utf16ToUtf8(key) +
                                    "' is already registered");
    // A map node keeps its address while others are added, so the index can point at this one
    // until the registry is cleared.
    const auto entry = m_animateKeyValue().emplace(key, quad).first;
    m_animateFilePath().emplace(key, prefabPath);
    // A key of any other form still has its path on record, but ProcessText never replaces it.
    if (IsCodeForm(key)) {
        IndexedCode indexed{&*entry, {}};
        // Tries every offset; adding to `p` instead of subtracting from the unsigned size lets a
        // markup under four units run no round.
        for (std::size_t p = 0; p + 4 <= quad.size(); ++p)
            if (IsCodeForm(std::u16string_view(quad).substr(p, 4)))
                indexed.inner.push_back(CodeKey(std::u16string_view(quad).substr(p, 4)));
        codeIndex().emplace(CodeKey(key), std::move(indexed));
    }
}

std::optional<std::string> RichTextProcess::GetAnimateFilePath(const std::u16string& key) {
    auto it = m_animateFilePath().find(key);
    if (it == m_animateFilePath().end()) return std::nullopt;
    return it->second;
}
