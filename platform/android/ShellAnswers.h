#pragma once
// Reading the shell's answer texts. A text that should be a number and is
// not one, or a null text where a number or flag is expected, raises a
// PlatformError naming the call.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

float AnswerAsFloat(std::string_view call, const std::optional<std::string>& answer);
int AnswerAsInt(std::string_view call, const std::optional<std::string>& answer);
std::int64_t AnswerAsInt64(std::string_view call, const std::optional<std::string>& answer);
// True exactly for "1".
bool AnswerIsOne(std::string_view call, const std::optional<std::string>& answer);
// "true" or "false" in any letter case; anything else (or no text) is false.
bool AnswerAsBoolWord(const std::optional<std::string>& answer);

// A float written the shortest way that reads back the same ("127.5", "255").
std::string FormatFloat(float value);

}  // namespace Platform
