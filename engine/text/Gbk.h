#pragma once
// GBK (code page 936) to and from UTF-8, on the C library's iconv. Some
// authoring files are GBK text; the host itself works in UTF-8 throughout.

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class TextEncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bytes that are not GBK become U+FFFD, one per byte that cannot start a
// character, and a character cut off at the end becomes one U+FFFD.
// Raises TextEncodingError only when the C library has no GBK converter.
std::string GbkToUtf8(std::string_view bytes);
// Characters GBK cannot hold (and malformed UTF-8) become '?'.
std::string Utf8ToGbk(std::string_view text);

}  // namespace engine
