#pragma once
// Named rows: the rows of a table that the game knows by name, bound to the
// table class's static named-row properties by the row's name column.
//
// A row's name is trimmed of Unicode White_Space at both ends for binding
// only (the column keeps what was read) and then matched exactly, letter
// case counting, through a hashed index of the names. A second row of the
// same name records EnumDup and wins; a name that is no named row records
// EnumDataAdd; after the rows, every named row still unbound records
// EnumNull in declaration order. Bindings are never cleared by a later
// load: a named row that load lacks keeps its earlier row and records
// nothing.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/framework/LoadErrors.h"
#include "config/framework/Record.h"

namespace Config {

// The text without the Unicode White_Space characters at both ends (tab to
// carriage return, space, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000). Only well-formed UTF-8 sequences count.
std::string_view TrimWhiteSpace(std::string_view text);

// Exact lookup of a fixed list of names: the position in the list, or -1.
class NameIndex {
public:
    explicit NameIndex(std::span<const char* const> names);
    int Find(std::string_view name) const;
    std::size_t size() const { return names_.size(); }
    const char* operator[](std::size_t i) const { return names_[i]; }

private:
    std::span<const char* const> names_;              // In declaration order; static storage.
    std::unordered_map<std::string_view, int> index_;  // Name to position.
};

class NamedRows {
public:
    explicit NamedRows(std::span<const char* const> names) : index_(names), bound_(names.size(), nullptr) {}

    // Binds a row by its name column as read; problems name `table` and
    // carry the row's text.
    void Bind(std::string_view rawName, const Object* row, const char* table, LoadErrors& errors);
    // EnumNull for every named row still unbound, in declaration order.
    void ReportUnbound(const char* table, LoadErrors& errors) const;
    const Object* Get(std::size_t i) const { return bound_[i]; }
    std::size_t size() const { return bound_.size(); }
    void Clear();

private:
    NameIndex index_;                   // The row names.
    std::vector<const Object*> bound_;  // The bound row per name, or null.
};

}  // namespace Config
