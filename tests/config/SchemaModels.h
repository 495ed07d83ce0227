#pragma once
// Reading the generated table models in the schema tests: a table by name,
// a column's type as a word, and the references of a table with their
// problem columns.

#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/fixtures/TableModels.h"

namespace tabletest {

inline const Config::Fixtures::TableModel& ModelOf(const std::string& name) {
    for (const Config::Fixtures::TableModel& t : Config::Fixtures::TableModels().tables)
        if (name == t.name) return t;
    throw std::out_of_range("no table " + name);
}

inline std::string TypeWord(const Config::Fixtures::TypeModel& t) {
    using Config::Fixtures::ValueType;
    switch (t.type) {
        case ValueType::Int32:
            return "Int32";
        case ValueType::Int64:
            return "Int64";
        case ValueType::Single:
            return "Single";
        case ValueType::Bool:
            return "Bool";
        case ValueType::String:
            return "String";
        case ValueType::List:
            return "list of " + TypeWord(*t.item);
        case ValueType::Map:
            return "map";
        case ValueType::Record:
            return std::string("record ") + t.record->name;
        case ValueType::Family:
            return std::string("family ") + t.family->name;
    }
    return "?";
}

// How many columns of each type the table has.
inline std::map<std::string, int> TypeCounts(const Config::Fixtures::TableModel& t) {
    std::map<std::string, int> out;
    for (const Config::Fixtures::ColumnModel& c : t.columns)
        ++out[TypeWord(*c.type)];
    return out;
}

// "TABLE COLUMN -> TARGET field" or "?-> TARGET" for every reference of the
// columns, nested records included, in column order.
inline void References(const std::string& prefix, std::span<const Config::Fixtures::ColumnModel> columns,
                       std::vector<std::string>& out) {
    using Config::Fixtures::ValueType;
    for (const Config::Fixtures::ColumnModel& c : columns) {
        if (c.ref)
            out.push_back(prefix + " " + c.name + (c.nullable ? " ?-> " : " -> ") + c.ref +
                          (c.nullable ? "" : std::string(" ") + c.field));
        const Config::Fixtures::TypeModel* t = c.type->type == ValueType::List ? c.type->item : c.type;
        if (t->record) References(t->record->context, t->record->columns, out);
    }
}

}  // namespace tabletest
