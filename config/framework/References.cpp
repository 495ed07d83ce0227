/*
 * Records a failed lookup as RefNull. The overloads differ only in the key's type, so that the
 * LoadValue keeps it: an int32 key of 7 is stored as an int32, not widened to int64.
 */
#include "config/framework/References.h"

namespace Config {

void MissingTarget(LoadErrors& errors, const char* context, const Object& record, const char* field,
                   std::int32_t key) {
    errors.RefNull(context, record.ToString(), field, key);
}

void MissingTarget(LoadErrors& errors, const char* context, const Object& record, const char* field,
                   std::int64_t key) {
    errors.RefNull(context, record.ToString(), field, key);
}

void MissingTarget(LoadErrors& errors, const char* context, const Object& record, const char* field,
                   const std::string& key) {
    errors.RefNull(context, record.ToString(), field, key);
}

}  // namespace Config
