/*
 * Collects load problems in two lists and renders each as one line of text. The recording methods
 * fix both the type and the list, so their callers do not choose the severity: ConfigNull,
 * ConfigDataAdd and EnumDataAdd go to Warns, the other four to Errors. Nothing looks for repeats,
 * so a problem reported twice leaves two entries.
 */
#include "config/framework/LoadErrors.h"

#include "config/framework/ValueText.h"

namespace Config {

std::string LoadErrorTypeName(LoadErrorType type) {
    switch (type) {
        case LoadErrorType::ConfigNull: return "ConfigNull";
        case LoadErrorType::ConfigDataAdd: return "ConfigDataAdd";
        case LoadErrorType::EnumDataAdd: return "EnumDataAdd";
        case LoadErrorType::EnumDup: return "EnumDup";
        case LoadErrorType::EnumNull: return "EnumNull";
        case LoadErrorType::RefNull: return "RefNull";
        case LoadErrorType::RefKeyNull: return "RefKeyNull";
    }
    // A value stored from outside the enumeration prints as its number.
    return std::to_string(static_cast<std::int32_t>(type));
}

// All four separators are written even around empty parts, so Extra follows the fourth one when
// the other parts hold no comma. Parts are not escaped: a comma inside a row's text looks like a
// separator.
std::string LoadError::ToString() const {
    std::string out = LoadErrorTypeName(Type);
    out += ", ";
    out += Config;
    out += ", ";
    out += Record;
    out += ", ";
    out += Field;
    out += ", ";
    out += ValueText(Extra);
    return out;
}

void LoadErrors::ConfigNull(const std::string& config) {
    // The monostate marks an absent value, which keeps it apart from a looked-up 0 or empty
    // string.
    Warns.emplace_back(LoadErrorType::ConfigNull, config, "", "", std::monostate{});
}

void LoadErrors::ConfigDataAdd(const std::string& config) {
    Warns.emplace_back(LoadErrorType::ConfigDataAdd, config, "", "", std::monostate{});
}

void LoadErrors::EnumDataAdd(const std::string& config, const std::string& record) {
    Warns.emplace_back(LoadErrorType::EnumDataAdd, config, record, "", std::monostate{});
}

void LoadErrors::EnumDup(const std::string& config, const std::string& record) {
    Errors.emplace_back(LoadErrorType::EnumDup, config, record, "", std::monostate{});
}

void LoadErrors::EnumNull(const std::string& config, const std::string& record) {
    Errors.emplace_back(LoadErrorType::EnumNull, config, record, "", std::monostate{});
}

void LoadErrors::RefNull(const std::string& config, const std::string& record, const std::string& field,
                         LoadValue extra) {
    // The value arrives as the method's own copy, so moving it spares a second copy of a string
    // key.
    Errors.emplace_back(LoadErrorType::RefNull, config, record, field, std::move(extra));
}

void LoadErrors::RefKeyNull(const std::string& config, const std::string& record, const std::string& field,
                            LoadValue extra) {
    Errors.emplace_back(LoadErrorType::RefKeyNull, config, record, field, std::move(extra));
}

}  // namespace Config
