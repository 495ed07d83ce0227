#pragma once
// JSON text from outside (settings and preferences files, answers of the
// platform shell) parsed with a bound on nesting, so that a hostile or
// damaged file gives an error instead of exhausting the stack of whatever
// walks the value afterwards. The bound is the setting "json.maxDepth"
// (default 256 levels of arrays and objects).

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/app/SettingTable.h"

namespace engine {

constexpr int kDefaultJsonMaxDepth = SettingDefault<"json.maxDepth">();

// Nested deeper than the bound; the message says how deep the bound is.
class JsonDepthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The setting "json.maxDepth", at least 1.
int JsonMaxDepth();

// Parses `text` like J::parse: nlohmann's parse_error for text that is not
// JSON, JsonDepthError past `maxDepth` levels.
template <class J = nlohmann::json>
J ParseBoundedJson(std::string_view text, int maxDepth = JsonMaxDepth()) {
    typename J::parser_callback_t limit = [maxDepth](int depth, typename J::parse_event_t event, J&) {
        if ((event == J::parse_event_t::object_start || event == J::parse_event_t::array_start) &&
            depth >= maxDepth) {
            throw JsonDepthError("nested deeper than " + std::to_string(maxDepth) + " levels");
        }
        return true;
    };
    return J::parse(text.begin(), text.end(), limit);
}

}  // namespace engine
