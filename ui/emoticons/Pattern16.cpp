/*
 * Wraps PCRE2 behind a private struct so that users of the class never see its header. The
 * constructor compiles the pattern and allocates the match data once; Find runs it and copies the
 * resulting offsets into the caller's Match, which therefore outlives the next search. Group then
 * turns those offsets into views of the text.
 */
#include "ui/emoticons/Pattern16.h"

// Must come before the include: it maps PCRE2's generic names to the 16-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <stdexcept>

namespace Brisel {

struct Pattern16::Impl {
    pcre2_code* code = nullptr;              // Compiled pattern.
    pcre2_match_data* data = nullptr;        // Reused ovector.
    pcre2_match_context* context = nullptr;  // Carries the step limit.
    bool jit = false;                        // JIT code is there.
    std::size_t groups = 0;                  // Capture groups.
};

std::u16string_view Pattern16::Match::Group(std::u16string_view text, std::size_t i) const {
    // Group 0, the whole match, is not served here; begin and end hold it.
    if (i == 0 || i > groupCount) return {};
    const std::size_t b = groups[2 * (i - 1)], e = groups[2 * (i - 1) + 1];
    // Also guards against a text shorter than the one that was searched.
    if (b == PCRE2_UNSET || e < b || e > text.size()) return {};
    return text.substr(b, e - b);
}

Pattern16::Pattern16(std::u16string_view pattern) : impl_(std::make_unique<Impl>()) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UCP, &error,
                                &offset, nullptr);
    if (!impl_->code) throw std::logic_error("text pattern does not compile");
    // A JIT failure is not an error; Find then uses the interpreter.
    impl_->jit = pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE) == 0;
    impl_->data = pcre2_match_data_create_from_pattern(impl_->code, nullptr);
    impl_->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(impl_->context, kMatchLimit);
    std::uint32_t captures = 0;
    pcre2_pattern_info(impl_->code, PCRE2_INFO_CAPTURECOUNT, &captures);
    // Match has room for kMaxGroups pairs, so later groups are dropped.
    impl_->groups = std::min<std::size_t>(captures, kMaxGroups);
}

Pattern16::~Pattern16() {
    pcre2_match_context_free(impl_->context);
    pcre2_match_data_free(impl_->data);
    pcre2_code_free(impl_->code);
}

bool Pattern16::Find(std::u16string_view text, std::size_t from, Match& match) const {
    limitHit_ = false;
    if (from > text.size()) return false;
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    // The full text is passed with a start offset, so the positions found count from its
    // beginning, not from `from`.
    const int rc = impl_->jit ? pcre2_jit_match(impl_->code, subject, text.size(), from, 0, impl_->data, impl_->context)
                              : pcre2_match(impl_->code, subject, text.size(), from, 0, impl_->data, impl_->context);
    // An ordinary miss is negative too; only the resource limits set the flag.
    if (rc < 0) {
        limitHit_ = rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
                    rc == PCRE2_ERROR_JIT_STACKLIMIT;
        return false;
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(impl_->data);
    match.begin = ov[0];
    match.end = ov[1];
    match.groupCount = impl_->groups;
    // The ovector's first pair is the whole match, so group 1 sits in ov[2] and ov[3] and goes to
    // groups[0] and groups[1].
    for (std::size_t g = 0; g < impl_->groups; ++g) {
        match.groups[2 * g] = ov[2 * (g + 1)];
        match.groups[2 * g + 1] = ov[2 * (g + 1) + 1];
    }
    return true;
}

}  // namespace Brisel
