#pragma once
// The one Base64 codec (standard alphabet with "=" padding): encoding, and a
// strict decoder for text that comes from outside.

#include <stdexcept>
#include <string>
#include <string_view>

namespace Utils {

// Text that is not valid Base64.
class Base64Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string ToBase64(std::string_view bytes);
// White space (space, tab, CR, LF) is ignored, as line-wrapped Base64 is
// common; otherwise the length must be whole quads and "=" may only end the
// text, at most twice. Throws Base64Error for anything else.
std::string FromBase64(std::string_view text);

}  // namespace Utils
