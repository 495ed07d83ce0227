/*
 * Binds table rows to a fixed list of names. Bind trims the name, looks up its position in the
 * NameIndex and stores the row pointer at that position in bound_; ReportUnbound then reports the
 * positions still null, so it belongs after the last Bind. Rows are not owned: they must outlive
 * their binding or be dropped with Clear.
 */
#include "config/framework/NamedRows.h"

#include <cstdint>

namespace Config {

namespace {

bool IsWhiteSpace(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool IsAsciiWhiteSpace(char ch) {
    const auto b = static_cast<std::uint8_t>(ch);
    return b == 0x20 || (b >= 0x09 && b <= 0x0D);
}

// The code point of the sequence starting at s[i] and its length, or 0
// length when it is no white-space candidate (ill-formed or too short).
std::size_t SequenceAt(std::string_view s, std::size_t i, std::uint32_t& c) {
    const auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[i + k]); };
    if (b(0) < 0x80) {
        c = b(0);
        return 1;
    }
    // The lead byte gives the length: 110xxxxx two bytes, 1110xxxx three. Four-byte sequences give
    // 0, since the highest white space, U+3000, fits in three.
    std::size_t n = (b(0) & 0xE0) == 0xC0 ? 2 : (b(0) & 0xF0) == 0xE0 ? 3 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    c = b(0) & (n == 2 ? 0x1F : 0x0F);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E3 80 80 goes from 0x3 to 0xC0 to 0x3000.
        c = (c << 6) | (b(k) & 0x3F);
    }
    return n;
}

}  // namespace

std::string_view TrimWhiteSpace(std::string_view text) {
    std::size_t begin = 0;
    std::uint32_t c = 0;
    while (begin < text.size()) {
        // Blanks and tabs, the usual padding, without decoding.
        if (IsAsciiWhiteSpace(text[begin])) {
            ++begin;
            continue;
        }
        const std::size_t n = SequenceAt(text, begin, c);
        if (n == 0 || !IsWhiteSpace(c)) break;
        begin += n;
    }
    std::size_t end = text.size();
    while (end > begin) {
        if (IsAsciiWhiteSpace(text[end - 1])) {
            --end;
            continue;
        }
        // Step back to the start of the last sequence (at most three bytes back).
        std::size_t start = end - 1;
        while (start > begin && end - start < 3 && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80)
            --start;
        const std::size_t n = SequenceAt(text, start, c);
        // The sequence must fill the stretch exactly. For C2 A0 80 the step back reaches C2, but
        // only two of the three bytes decode, so trimming stops there.
        if (n != end - start || !IsWhiteSpace(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

// The index keys are views of the characters in names, which are not copied and must outlive this
// object. If a name is repeated, emplace keeps its first position.
NameIndex::NameIndex(std::span<const char* const> names) : names_(names) {
    index_.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        index_.emplace(names[i], static_cast<int>(i));
}

int NameIndex::Find(std::string_view name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
}

void NamedRows::Bind(std::string_view rawName, const Object* row, const char* table, LoadErrors& errors) {
    const std::string_view name = TrimWhiteSpace(rawName);
    // A blank name means an ordinary row, so nothing is recorded.
    if (name.empty()) return;
    const int i = index_.Find(name);
    if (i < 0) {
        errors.EnumDataAdd(table, row->ToString());
        return;
    }
    // A row left from an earlier load counts too: without Clear in between, binding its name again
    // records EnumDup.
    if (bound_[static_cast<std::size_t>(i)]) errors.EnumDup(table, row->ToString());
    bound_[static_cast<std::size_t>(i)] = row;
}

void NamedRows::ReportUnbound(const char* table, LoadErrors& errors) const {
    for (std::size_t i = 0; i < bound_.size(); ++i)
        if (!bound_[i]) errors.EnumNull(table, index_[i]);
}

void NamedRows::Clear() {
    for (auto& row : bound_)
        row = nullptr;
}

}  // namespace Config
