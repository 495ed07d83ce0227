#pragma once
// The resolve helpers of the generated _resolve functions: a missing
// mandatory target is recorded as RefNull with the record's context, its
// row text (built only then), the problem column and the key looked up.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/framework/LoadErrors.h"
#include "config/framework/Record.h"

namespace Config {

void MissingTarget(LoadErrors& errors, const char* context, const Object& record, const char* field,
                   std::int32_t key);
void MissingTarget(LoadErrors& errors, const char* context, const Object& record, const char* field,
                   std::int64_t key);
void MissingTarget(LoadErrors& errors, const char* context, const Object& record, const char* field,
                   const std::string& key);

// A list reference: a new list with one entry per key, in order, null where
// the key finds no row; each miss is recorded.
template <class Target, class Key>
void ResolveList(std::vector<const Target*>& out, const std::shared_ptr<std::vector<Key>>& keys, LoadErrors& errors,
                 const char* context, const Object& record, const char* field) {
    out.clear();
    if (!keys) return;
    out.reserve(keys->size());
    for (const Key& key : *keys) {
        const Target* row = Target::Get(key);
        if (!row) MissingTarget(errors, context, record, field, key);
        out.push_back(row);
    }
}

}  // namespace Config
