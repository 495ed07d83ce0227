/*
 * Turns the shell's texts into numbers and flags, and floats into text. The numeric readers share
 * Parse, which accepts a text only if the whole of it is one number and otherwise raises an error
 * that names the call. The two flag readers differ in how strict they are, so they are not
 * interchangeable.
 */
#include "platform/android/ShellAnswers.h"

#include <charconv>
#include <system_error>

#include "platform/facade/PlatformError.h"

namespace Platform {

namespace {

std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

template <class T>
T Parse(std::string_view call, const std::optional<std::string>& answer, const char* what) {
    if (!answer) throw PlatformError(std::string(call) + " gave no answer where " + what + " was expected");
    // std::from_chars skips no blanks and rejects a leading plus, so both are removed first: " +12
    // " is read as 12.
    std::string_view text = Trim(*answer);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters: "12px" stops at 'p' and raises. So does a value
    // that does not fit, such as "3000000000" read as int.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw PlatformError(std::string(call) + " answered \"" + *answer + "\" where " + what +
                            " was expected");
    return value;
}

}  // namespace

float AnswerAsFloat(std::string_view call, const std::optional<std::string>& answer) {
    return Parse<float>(call, answer, "a number");
}

int AnswerAsInt(std::string_view call, const std::optional<std::string>& answer) {
    return Parse<int>(call, answer, "an integer");
}

std::int64_t AnswerAsInt64(std::string_view call, const std::optional<std::string>& answer) {
    return Parse<std::int64_t>(call, answer, "an integer");
}

bool AnswerIsOne(std::string_view call, const std::optional<std::string>& answer) {
    if (!answer) throw PlatformError(std::string(call) + " gave no answer where a flag was expected");
    // The text is compared untrimmed, so "1 " and "true" both give false; only a null text raises.
    return *answer == "1";
}

bool AnswerAsBoolWord(const std::optional<std::string>& answer) {
    if (!answer) return false;
    std::string_view text = Trim(*answer);
    auto equalsNoCase = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            // Only the answer is lowered, so the word passed in must already be in lower case.
            if (c != word[i]) return false;
        }
        return true;
    };
    return equalsNoCase("true");
}

std::string FormatFloat(float value) {
    char buf[32];
    // std::to_chars ignores the locale, so the decimal separator is a point on every device.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace Platform
