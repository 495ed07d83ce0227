/*
 * Keeps one process-wide map of typed values that is filled from a JSON file on first use and
 * written back only by Save. Getters, setters and Save reach the map through Loaded, which reads
 * the file once; Unload drops the map so that the next call reads again. Changes live in memory
 * alone until Save, so Unload before Save loses them.
 */
#include "engine/app/Preferences.h"

#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/BoundedJson.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using PrefValue = std::variant<int, float, std::string>;

struct State {
    // Stays true after a missing or damaged file too, so it means "Load has run", not "a file was
    // found".
    bool loaded = false;
    // std::less<> lets find take a string_view without building a std::string for each lookup.
    std::map<std::string, PrefValue, std::less<>> values;
};

State& TheState() {
    static State state;
    return state;
}

// A damaged file moves out of the way (kept for a look, never read again),
// so that the next Save cannot lose it and the next start is not stuck on it.
void SetAside(const std::filesystem::path& path, const std::string& damage) {
    std::filesystem::path aside = path;
    // Appends to the whole name, giving "prefs.json.damaged". On POSIX the rename replaces a file
    // already set aside under that name.
    aside += Preferences::kDamagedSuffix;
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        Log::Warning(fmt::format("preferences file \"{}\" is damaged: {}; it cannot be moved to \"{}\" ({}); "
                               "starting with no preferences",
                               path.string(), damage, aside.string(), ec.message()));
    } else {
        Log::Warning(fmt::format("preferences file \"{}\" is damaged: {}; it was moved to \"{}\" and the run "
                               "starts with no preferences",
                               path.string(), damage, aside.string()));
    }
}

// Integers and floats keep their kind in the file because the JSON writer
// always gives a float a fraction or exponent ("3.0"), and the reader
// tells the two apart.
void Load(State& state) {
    // Set before anything can return early, so a missing, unreadable or damaged file is tried once
    // and its warning is not repeated by every getter.
    state.loaded = true;
    state.values.clear();
    const std::filesystem::path path = Preferences::FilePath();
    std::error_code ec;
    // With an error code, exists does not throw and answers false on failure; a path that cannot
    // be examined therefore counts as no file, without a warning.
    if (!std::filesystem::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        Log::Warning(fmt::format("preferences file \"{}\" cannot be read; starting with no preferences",
                                 path.string()));
        return;
    }
    Json json;
    // Collects the reason from three places: the object check and the two kinds of exception.
    // Empty means the file is usable.
    std::string damage;
    try {
        json = ParseBoundedJson(text.str());
        if (!json.is_object()) damage = "it does not hold a JSON object";
    } catch (const Json::exception& e) {  // parse errors and numbers out of range
        damage = fmt::format("it is not valid JSON ({})", e.what());
    } catch (const JsonDepthError& e) {
        damage = fmt::format("it is {}", e.what());
    }
    if (!damage.empty()) {
        SetAside(path, damage);
        return;
    }
    // One unusable entry does not spoil the others. For example 3000000000 is an integer too large
    // for int, so it falls through to the warning; as it never enters the map, the next Save
    // writes the file without it.
    for (const auto& [key, v] : json.items()) {
        if (v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
            v.get<std::int64_t>() <= std::numeric_limits<int>::max()) {
            state.values[key] = v.get<int>();
        } else if (v.is_number_float()) {
            state.values[key] = static_cast<float>(v.get<double>());
        } else if (v.is_string()) {
            state.values[key] = v.get<std::string>();
        } else {
            Log::Warning(
                fmt::format("preferences file \"{}\": key \"{}\" holds {}, which is not an int, float or "
                            "string; it is ignored",
                            path.string(), key, v.dump()));
        }
    }
}

State& Loaded() {
    State& state = TheState();
    if (!state.loaded) Load(state);
    return state;
}

// Kinds are not converted into each other: after SetInt("a", 3), GetFloat("a") finds the key, but
// get_if<float> gives null and the default is returned.
template <class T>
T Get(std::string_view key, T defaultValue) {
    State& state = Loaded();
    auto it = state.values.find(key);
    if (it == state.values.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

// Replaces the whole variant, so a key may change its kind: a string put over an int leaves only
// the string.
void Put(std::string_view key, PrefValue value) {
    State& state = Loaded();
    auto it = state.values.find(key);
    if (it == state.values.end()) {
        state.values.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

}  // namespace

// Built anew on each call, so it follows a change of the persistent folder; values already in
// memory stay until Unload.
std::filesystem::path Preferences::FilePath() {
    return std::filesystem::path(Application::persistentDataPath) / kFileName;
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
    return Get<int>(key, defaultValue);
}
float Preferences::GetFloat(std::string_view key, float defaultValue) {
    return Get<float>(key, defaultValue);
}
std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}

void Preferences::SetInt(std::string_view key, int value) {
    Put(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
    Put(key, value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    // Copies the text, because the map must own it after the caller's view is gone.
    Put(key, std::string(value));
}

// True for a value of any kind, so a key can exist while a getter of another type still gives its
// default.
bool Preferences::HasKey(std::string_view key) {
    State& state = Loaded();
    return state.values.find(key) != state.values.end();
}

void Preferences::DeleteKey(std::string_view key) {
    State& state = Loaded();
    auto it = state.values.find(key);
    if (it != state.values.end()) state.values.erase(it);
}

void Preferences::DeleteAll() {
    // Goes through Loaded first: clearing an unread state would let the next use bring the old
    // values back from the file. The file itself keeps them until Save.
    Loaded().values.clear();
}

bool Preferences::Save() {
    // Loads first, so that a Save before any other use writes back the stored keys and not an
    // empty object.
    State& state = Loaded();
    Json json = Json::object();
    for (const auto& [key, value] : state.values) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, float>) {
                    // Widening is exact, and Load narrows to the same float: 0.1f is written as
                    // 0.10000000149011612 and reads back as 0.1f.
                    json[key] = static_cast<double>(v);
                } else {
                    json[key] = v;
                }
            },
            value);
    }
    try {
        // Strings from scripts may hold invalid UTF-8; replace rather than
        // fail the whole save.
        WriteFileAtomic(FilePath(), json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
        return true;
    } catch (const FileWriteError& e) {
        Log::Error(fmt::format("preferences not saved: {}", e.what()));
        return false;
    }
}

void Preferences::Unload() {
    // Uses TheState and not Loaded, which would read the file only to throw the values away.
    State& state = TheState();
    state.loaded = false;
    state.values.clear();
}

}  // namespace engine
