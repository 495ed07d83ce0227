#include "net/address/Utils.h"

#include <limits>

#include "engine/text/Escapes.h"
#include "net/link/Errors.h"

namespace Aio {

std::string Utils::BytesToHexString(std::span<const std::uint8_t> bytes) {
    std::string text(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[2 * i] = HexDigits[bytes[i] >> 4];
        text[2 * i + 1] = HexDigits[bytes[i] & 0x0F];
    }
    return text;
}

namespace {

int HexValue(char c) {
    const int v = engine::HexDigitValue(c);
    if (v < 0) throw ArgumentException("The string contains an invalid digit.");
    return v;
}

}  // namespace

Bytes Utils::HexStringToBytes(std::string_view str) {
    Bytes bytes(str.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(HexValue(str[2 * i]) << 4 | HexValue(str[2 * i + 1]));
    }
    // A lone last character has no partner: it is read past the end of the
    // digit pairs, as the index error of the original shows.
    if (str.size() % 2 != 0) {
        HexValue(str.back());
        throw IndexOutOfRangeException();
    }
    return bytes;
}

int Utils::Roundup(int src, int initial) {
    if (initial < 1) throw ArgumentOutOfRangeException("initial", initial);
    long long size = initial;
    while (size < src)
        size *= 2;
    if (size > std::numeric_limits<int>::max()) throw ArgumentOutOfRangeException("src", src);
    return static_cast<int>(size);
}

}  // namespace Aio
