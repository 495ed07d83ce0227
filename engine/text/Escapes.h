#pragma once
// Small escape forms shared by the URL, file-name and text readers.

#include <string>
#include <string_view>

namespace engine {

// The value of a hexadecimal digit (either case), or -1 for any other character.
int HexDigitValue(char c);

// Decodes every well-formed "%XX" escape; a "%" that does not start one
// is kept as it stands.
std::string PercentDecode(std::string_view text);

}  // namespace engine
