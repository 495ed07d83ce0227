#include "ui/Range.h"

namespace Brisel {

std::int32_t RangeExtensions::Last(const Range& range) {
    if (range.count == 0) throw InvalidOperationException("Empty range has no to()");
    return range.from + range.count - 1;
}

bool RangeExtensions::Contains(const Range& range, std::int32_t num) {
    // In 64 bits: from + count may pass the 32-bit limit.
    return range.from <= num &&
           static_cast<std::int64_t>(num) < static_cast<std::int64_t>(range.from) + range.count;
}

}  // namespace Brisel
