// The tip table: any text loads; every key gives the same answer twice, and
// unescaping fails only with its invalid_argument and never grows a tip
// beyond three bytes per source byte (a bad byte becomes U+FFFD).

#include <stdexcept>

#include "boot/update/ResTipsString.h"
#include "engine/log/Log.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    engine::Log::SetStderr(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    Utils::ResTipsString::LoadText(text);
    for (int key : {0, 1, 61, 99, 100, 993, 3001, 4001, 5001, 5007, -1}) {
        const std::string tip = Utils::ResTipsString::GetTips(key);
        fuzz::Require(tip == Utils::ResTipsString::GetTips(key));
    }
    try {
        fuzz::Require(Utils::UnescapeTip(text).size() <= 3 * text.size());
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
