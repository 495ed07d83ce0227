/*
 * Keeps settings as a flat map from dotted key to JSON value, shared by the whole process behind
 * one mutex. Loading a file or applying an override first builds and checks a private map and
 * merges it only when its keys have passed, so a throw leaves the store as it was. Writes replace
 * earlier values key by key, so an override must be applied after the file to win over it. The
 * getters work on a copy taken under the lock, then convert it, or warn and fall back to the
 * default.
 */
#include "engine/app/Settings.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/io/BoundedJson.h"
#include "engine/io/PathCheck.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The text is kept beside the parsed value because parsing loses spelling: 1.10 becomes the number
// 1.1, whose dump can no longer give "1.10".
struct Value {
    Json json;                       // The parsed value.
    std::optional<std::string> raw;  // The override's own text, when it came from one.
};

struct Store {
    std::mutex mutex;
    // std::less<> allows lookups by string_view without building a std::string. The map's order is
    // also what sorts the result of Keys.
    std::map<std::string, Value, std::less<>> values;
};

// Built on first use, so code running during static initialization can already reach it.
Store& TheStore() {
    static Store store;
    return store;
}

// Walks the key one dotted part at a time and refuses an empty part: in "a..b" the second part
// starts at index 2, where the next dot also is, so its length is 0. "a." fails the same way on
// the empty rest.
bool ValidKey(std::string_view key) {
    if (key.empty()) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = key.find('.', start);
        const std::size_t len = dot == std::string_view::npos ? key.size() - start : dot - start;
        if (len == 0) return false;
        for (char c : key.substr(start, len)) {
            // The cast keeps UTF-8 bytes above 127 from going negative where char is signed, which
            // would place them below the space. "=" is refused because ApplyOverride ends the key
            // at the first one.
            if (static_cast<unsigned char>(c) <= ' ' || c == '=') return false;
        }
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// Recurses into objects, so {"net":{"a":1}} yields "net.a". Arrays and null are leaves and are
// stored whole; an empty object adds nothing.
void Flatten(const std::string& prefix, const Json& json, std::map<std::string, Value, std::less<>>& out) {
    if (json.is_object()) {
        for (const auto& [k, v] : json.items())
            Flatten(prefix.empty() ? k : prefix + "." + k, v, out);
    } else {
        out[prefix] = Value{json, std::nullopt};
    }
}

// One lock covers the whole batch, so no reader finds a file half merged. Keys outside the batch
// keep their values.
void Merge(std::map<std::string, Value, std::less<>>&& values) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    for (auto& [k, v] : values)
        store.values[k] = std::move(v);
}

std::optional<Value> Find(std::string_view key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    auto it = store.values.find(key);
    if (it == store.values.end()) return std::nullopt;
    return it->second;
}

void WarnType(std::string_view key, const char* wanted, const Json& json) {
    Log::Warning(
        fmt::format("setting \"{}\" is not {} (it is {}); using the default", key, wanted, json.dump()));
}

// Storing no raw text drops that of an earlier override, which GetString would otherwise still
// return after the new value was set.
void Put(std::string_view key, Json json) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.values[std::string(key)] = Value{std::move(json), std::nullopt};
}

}  // namespace

void Settings::LoadFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    // A folder opens as a stream that reads nothing, which the parser would
    // report in its own words.
    if (const std::string problem = ReadableFileProblem(path); !problem.empty())
        throw SettingsError(fmt::format("settings file \"{}\" {}", name, problem));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SettingsError(fmt::format("settings file \"{}\" cannot be opened", name));
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) throw SettingsError(fmt::format("settings file \"{}\" cannot be read", name));
    Json json;
    try {
        json = ParseBoundedJson(text.str());
    } catch (const Json::exception& e) {  // parse errors and numbers out of range
        throw SettingsError(fmt::format("settings file \"{}\" is not valid JSON: {}", name, e.what()));
    } catch (const JsonDepthError& e) {
        throw SettingsError(fmt::format("settings file \"{}\" is {}", name, e.what()));
    }
    if (!json.is_object()) {
        throw SettingsError(fmt::format("settings file \"{}\" must hold a JSON object", name));
    }
    std::map<std::string, Value, std::less<>> values;
    Flatten("", json, values);
    // Checked after flattening, so a bad name at any depth is caught and the error shows its full
    // dotted key.
    for (const auto& [k, v] : values) {
        if (!ValidKey(k))
            throw SettingsError(fmt::format("settings file \"{}\" has an invalid key \"{}\"", name, k));
    }
    Merge(std::move(values));
}

void Settings::ApplyOverride(std::string_view assignment) {
    // The first "=" splits, so "a=b=c" gives the key "a" and the text "b=c".
    const std::size_t eq = assignment.find('=');
    if (eq == std::string_view::npos) {
        throw SettingsError(fmt::format("setting override \"{}\" is not of the form key=value", assignment));
    }
    const std::string key(assignment.substr(0, eq));
    const std::string raw(assignment.substr(eq + 1));
    if (!ValidKey(key)) {
        throw SettingsError(
            fmt::format("setting override \"{}\" has an invalid key \"{}\"", assignment, key));
    }
    std::map<std::string, Value, std::less<>> values;
    Json json;
    try {
        json = ParseBoundedJson(raw);
    } catch (const Json::exception&) {
        // Text that is not JSON is no error here: the discarded mark sends it to the plain string
        // branch below.
        json = Json(Json::value_t::discarded);
    } catch (const JsonDepthError& e) {
        throw SettingsError(fmt::format("setting override for \"{}\" is {}", key, e.what()));
    }
    if (json.is_discarded()) {
        values[key] = Value{Json(raw), std::nullopt};
    } else if (json.is_object()) {
        Flatten(key, json, values);
        // The object's own names have now joined the key, so it needs a second check: x={"a b":1}
        // gives "x.a b", refused for its space.
        for (const auto& [k, v] : values) {
            if (!ValidKey(k)) {
                throw SettingsError(
                    fmt::format("setting override \"{}\" has an invalid key \"{}\"", assignment, k));
            }
        }
    } else {
        values[key] = Value{std::move(json), raw};
    }
    Merge(std::move(values));
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    auto v = Find(key);
    if (!v) return std::string(defaultValue);
    // The order of these tests matters. A JSON string comes first so that a quoted override reads
    // without its quotes, then the raw text. An override k=[1,2] thus reads "[1,2]", while the
    // same array from a file warns and gives the default.
    if (v->json.is_string()) return v->json.get<std::string>();
    if (v->raw) return *v->raw;
    if (v->json.is_number() || v->json.is_boolean()) return v->json.dump();
    WarnType(key, "a string", v->json);
    return std::string(defaultValue);
}

std::int64_t Settings::GetInt(std::string_view key, std::int64_t defaultValue) {
    auto v = Find(key);
    if (!v) return defaultValue;
    const Json& j = v->json;
    if (j.is_number_integer()) {
        // is_number_integer holds for unsigned values too, so one above 9223372036854775807 must
        // be turned away before the conversion changes its value.
        if (j.is_number_unsigned() &&
            j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
            WarnType(key, "a 64-bit integer", j);
            return defaultValue;
        }
        return j.get<std::int64_t>();
    }
    if (j.is_number_float()) {
        // A whole float such as 3.0 or 1e3 passes as an integer and 3.5 does not. NaN fails the
        // equality, infinity the bound.
        const double d = j.get<double>();
        // 9.2e18 bounds keep the cast defined.
        if (std::floor(d) == d && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(d);
    }
    WarnType(key, "an integer", j);
    return defaultValue;
}

double Settings::GetDouble(std::string_view key, double defaultValue) {
    auto v = Find(key);
    if (!v) return defaultValue;
    if (v->json.is_number()) return v->json.get<double>();
    WarnType(key, "a number", v->json);
    return defaultValue;
}

bool Settings::GetBool(std::string_view key, bool defaultValue) {
    auto v = Find(key);
    if (!v) return defaultValue;
    // There is no conversion: the number 1 or a quoted "true" warns and gives the default.
    if (v->json.is_boolean()) return v->json.get<bool>();
    WarnType(key, "true or false", v->json);
    return defaultValue;
}

void Settings::Set(std::string_view key, std::string_view value) {
    Put(key, Json(std::string(value)));
}
void Settings::Set(std::string_view key, std::int64_t value) {
    Put(key, Json(value));
}
void Settings::Set(std::string_view key, double value) {
    Put(key, Json(value));
}
void Settings::Set(std::string_view key, bool value) {
    Put(key, Json(value));
}

bool Settings::Has(std::string_view key) {
    return Find(key).has_value();
}

void Settings::Remove(std::string_view key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    auto it = store.values.find(key);
    if (it != store.values.end()) store.values.erase(it);
}

// Returns copies, so the list stays usable while other threads change the store.
std::vector<std::string> Settings::Keys() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    std::vector<std::string> keys;
    for (const auto& [k, v] : store.values)
        keys.push_back(k);
    return keys;
}

void Settings::Clear() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.values.clear();
}

}  // namespace engine
