// The upgrade redirect text: the address check either refuses with a reason
// or accepts an http(s) address with a host that is the body itself.

#include "boot/update/UpgradeRedirect.h"
#include "engine/text/Ascii.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string reason;
    const std::optional<std::string> address = Utils::LoadApp::CheckAddress(body, &reason);
    if (!address) {
        fuzz::Require(!reason.empty());
        return 0;
    }
    fuzz::Require(engine::StartsWithNoCase(*address, "http://") || engine::StartsWithNoCase(*address, "https://"));
    fuzz::Require(address->find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos);
    fuzz::Require(body.find(*address) != std::string::npos);
    return 0;
}
