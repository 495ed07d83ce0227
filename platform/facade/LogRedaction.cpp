/*
 * Reduces JSON to its top-level member names, or to a byte count when there are none to list.
 */
#include "platform/facade/LogRedaction.h"

namespace Platform {

std::string KeyList(const Json& value) {
    if (!value.is_object()) return "<" + std::to_string(JsonText(value).size()) + " bytes>";
    std::string out = "[";
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (out.size() > 1) out += ", ";
        out += it.key();
    }
    return out + "]";
}

std::string KeyListOfText(const std::string& text) {
    // With exceptions turned off, bad text gives a discarded value. The count then comes from the
    // original text, spaces included.
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return "<" + std::to_string(text.size()) + " bytes>";
    return KeyList(parsed);
}

}  // namespace Platform
