#pragma once
// Persistent player preferences: typed values by key, kept in memory and
// written to "prefs.json" in the persistent data folder on Save. The file is
// read on first use. A damaged file (not JSON, not an object, or nested
// deeper than "json.maxDepth") is renamed with the suffix ".damaged",
// reported in the engine log, and the run starts with no preferences.
//
// Each key holds one int, float or string; a getter of another type reads
// the default (GetInt on a string key gives the default). Main thread.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
public:
    static constexpr const char* kFileName = "prefs.json";
    static constexpr const char* kDamagedSuffix = ".damaged";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes every key to the file (atomically). Returns false, with an
    // error in the engine log, when the file cannot be written.
    static bool Save();

    // Application::persistentDataPath / kFileName.
    static std::filesystem::path FilePath();

    // Forgets the in-memory values without saving; the next use reads the
    // file again (tests, or after the persistent folder changes).
    static void Unload();
};

}  // namespace engine
