#pragma once
// The load problems of a table load: irregular table data that is noted and
// never stops a load (a missing or unknown table, a row name that binds to
// no named row, a named row given twice or not at all, a reference without
// target). Warnings and errors go to two lists in recording order; nothing
// is ever removed, merged or printed by the collector itself.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Config {

enum class LoadErrorType : std::int32_t {
    ConfigNull = 0,     // An expected table is not in the stream (warning).
    ConfigDataAdd = 1,  // The stream holds a table nobody knows (warning).
    EnumDataAdd = 2,    // A row name matches none of the table's named rows (warning).
    EnumDup = 3,        // A named row is given a second time (error).
    EnumNull = 4,       // A named row is missing after the table was read (error).
    RefNull = 5,        // A mandatory reference finds no row (error).
    RefKeyNull = 6,     // Recorded like RefNull (error).
};

// "ConfigNull", "RefNull", ...
std::string LoadErrorTypeName(LoadErrorType type);

// The value a reference looked up, or absent.
using LoadValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, std::string>;

class LoadError {
public:
    LoadError(LoadErrorType type, std::string config, std::string record, std::string field, LoadValue extra)
        : Type(type),
          Config(std::move(config)),
          Record(std::move(record)),
          Field(std::move(field)),
          Extra(std::move(extra)) {}

    // Kind name, Config, Record, Field and Extra joined by ", " (an absent
    // Extra gives empty text): "ConfigNull, chat.bulletinfo, , , ".
    std::string ToString() const;

    LoadErrorType Type;  // The kind.
    std::string Config;  // Context: a table name or a record's context.
    std::string Record;  // The row's text, or the missing named row's name.
    std::string Field;   // The column of a reference problem, else empty.
    LoadValue Extra;     // The value a reference looked up, else absent.
};

class LoadErrors {
public:
    void ConfigNull(const std::string& config);
    void ConfigDataAdd(const std::string& config);
    void EnumDataAdd(const std::string& config, const std::string& record);
    void EnumDup(const std::string& config, const std::string& record);
    void EnumNull(const std::string& config, const std::string& record);
    void RefNull(const std::string& config, const std::string& record, const std::string& field, LoadValue extra);
    void RefKeyNull(const std::string& config, const std::string& record, const std::string& field,
                    LoadValue extra);

    std::vector<LoadError> Errors;  // Errors in recording order.
    std::vector<LoadError> Warns;   // Warnings in recording order.
};

}  // namespace Config
