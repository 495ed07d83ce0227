#pragma once
// Hexadecimal text of bytes and the capacity rule with any base.

#include <string>
#include <string_view>

#include "net/octets/Octets.h"

namespace Aio {

class Utils {
public:
    static constexpr std::string_view HexDigits = "0123456789abcdef";

    static std::string BytesToHexString(std::span<const std::uint8_t> bytes);
    static Bytes HexStringToBytes(std::string_view str);
    // initial doubled until it is at least src; initial must be at least 1.
    static int Roundup(int src, int initial);
};

}  // namespace Aio
