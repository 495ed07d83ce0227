/*
 * Reads the nesting bound and clamps it while still 64-bit, so the narrowing cast cannot overflow.
 */
#include "engine/io/BoundedJson.h"

#include <algorithm>

#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"

namespace engine {

int JsonMaxDepth() {
    const std::int64_t depth = GetSetting<"json.maxDepth">();
    return static_cast<int>(std::clamp<std::int64_t>(depth, 1, kMaxJsonMaxDepth));
}

}  // namespace engine
