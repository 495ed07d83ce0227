#pragma once
// The one settings store. Keys are dotted strings ("net.maxFrameLength",
// "fetch.caFile"). Values come from one JSON file, whose nested objects
// flatten into dotted keys, and from "key=value" overrides given on the
// command line; every setting the host reads comes from here.
//
// Getters take the value to use when the key is absent. A value of the
// wrong type (a string where a number is wanted) also yields the default,
// with a warning in the engine log naming the key, so a typo in a config
// file is visible but never fatal. Thread-safe.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A settings file or override that cannot be read; the message names the
// file (or the override) and what is wrong with it.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    // Reads a JSON object from the file and stores each leaf under its
    // dotted key, replacing values already held. Throws SettingsError when
    // the file cannot be read, is not valid JSON or is not an object; the
    // store is unchanged then.
    static void LoadFile(const std::filesystem::path& path);

    // "key=value": the value is taken as JSON when it parses as JSON
    // (3, 2.5, true, "text", [1,2], {"a":1} — an object flattens under the
    // key), otherwise as the literal string. Throws SettingsError for a
    // missing "=", an empty key or a key with an empty dotted component.
    static void ApplyOverride(std::string_view assignment);

    // Strings read back the literal override text or the JSON text of a
    // number or bool, so "--set app.version=1.10" reads "1.10".
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static std::int64_t GetInt(std::string_view key, std::int64_t defaultValue = 0);
    static double GetDouble(std::string_view key, double defaultValue = 0.0);
    static bool GetBool(std::string_view key, bool defaultValue = false);

    static void Set(std::string_view key, std::string_view value);
    static void Set(std::string_view key, const char* value) { Set(key, std::string_view(value)); }
    static void Set(std::string_view key, std::int64_t value);
    static void Set(std::string_view key, int value) { Set(key, static_cast<std::int64_t>(value)); }
    static void Set(std::string_view key, double value);
    static void Set(std::string_view key, bool value);

    static bool Has(std::string_view key);
    static void Remove(std::string_view key);
    static std::vector<std::string> Keys();  // sorted
    static void Clear();                     // for tests and restarts
};

}  // namespace engine
