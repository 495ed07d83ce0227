#include "engine/io/BoundedJson.h"

#include <algorithm>

#include "engine/app/Settings.h"

namespace engine {

int JsonMaxDepth() {
    const std::int64_t depth = Settings::GetInt("json.maxDepth", kDefaultJsonMaxDepth);
    return static_cast<int>(std::clamp<std::int64_t>(depth, 1, kMaxJsonMaxDepth));
}

}  // namespace engine
