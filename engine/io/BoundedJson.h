#pragma once
// JSON text from outside (settings and preferences files, answers of the
// platform shell) parsed with a bound on nesting, so that a hostile or
// damaged file gives an error instead of exhausting the stack of whatever
// walks the value afterwards. The bound is the setting "json.maxDepth"
// (default 256 levels of arrays and objects, at most 1000).
//
// Parsing and freeing a value take no stack of their own, but writing it
// out, copying and comparing it, and handing it to scripts recurse once a
// level. At 1000 levels the deepest of them needs about 150 KiB of stack
// in an optimised build and under 2 MiB with the address sanitizer, well
// inside the 8 MiB of the main thread, where all of this runs.

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/app/SettingTable.h"

namespace engine {

constexpr int kDefaultJsonMaxDepth = SettingDefault<"json.maxDepth">();
constexpr int kMaxJsonMaxDepth = 1000;  // the most "json.maxDepth" is taken as

// Nested deeper than the bound; the message says how deep the bound is.
class JsonDepthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The setting "json.maxDepth", from 1 to kMaxJsonMaxDepth.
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
