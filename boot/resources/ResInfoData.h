#pragma once
// One resource recorded in the local resource info or the used-resource
// notes. A value record: copies are independent.

#include <cstdint>
#include <string>

namespace Aio {

struct ResInfoData {
    std::string name;           // Resource name (read-only through getName).
    std::string md5;            // MD5 text.
    std::int64_t size = 0;      // Bytes.
    std::int32_t level = 0;     // Level the resource was first used at.
    std::int32_t priority = 0;  // Download priority.

    ResInfoData() = default;
    ResInfoData(std::string name_, std::int32_t level_, std::int64_t size_, std::string md5_,
                std::int32_t priority_)
        : name(std::move(name_)), md5(std::move(md5_)), size(size_), level(level_), priority(priority_) {}

    const std::string& getName() const { return name; }
    void SetLevel(std::int32_t value) { level = value; }
    // Orders by size, smallest first.
    int CompareTo(const ResInfoData& other) const {
        return size < other.size ? -1 : (size > other.size ? 1 : 0);
    }
    bool operator==(const ResInfoData&) const = default;
};

}  // namespace Aio
