#pragma once
// A compiled regular expression over UTF-16 text (PCRE2's 16-bit library,
// JIT-compiled where the platform has it).
//
// Matching runs in code-unit mode with Unicode properties, as the host's
// other text patterns do: every 16-bit unit is one character, \w, \d and
// \s follow Unicode's categories for it, and positions are unit indices.
// Chat texts may carry lone surrogates; in this mode they are ordinary
// (non-word) characters, so no text ever fails to match for its encoding.
// The cost is that a letter outside the basic plane (two units) is not a
// word character.
//
// A match that needs more than kMatchLimit steps (a hostile text against a
// lazy group) ends the search: Find returns false and limitHit() says so.
// Main thread only: the match data is reused between calls.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Brisel {

class Pattern16 {
public:
    static constexpr std::size_t kMaxGroups = 4;
    static constexpr std::uint32_t kMatchLimit = 1'000'000;

    struct Match {
        std::size_t begin = 0;                                   // First unit of the match.
        std::size_t end = 0;                                     // One past its last unit.
        std::array<std::size_t, kMaxGroups * 2> groups{};        // Begin and end of groups 1..n.
        std::size_t groupCount = 0;                              // Groups the pattern has.
        // Group i (1-based) in `text`; empty when it did not take part.
        std::u16string_view Group(std::u16string_view text, std::size_t i) const;
    };

    // Throws std::logic_error when the pattern does not compile.
    explicit Pattern16(std::u16string_view pattern);
    ~Pattern16();
    Pattern16(const Pattern16&) = delete;
    Pattern16& operator=(const Pattern16&) = delete;

    // The first match starting at or after `from`.
    bool Find(std::u16string_view text, std::size_t from, Match& match) const;
    bool limitHit() const { return limitHit_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;     // The compiled code and its match data.
    mutable bool limitHit_ = false;  // The last Find gave up.
};

}  // namespace Brisel
